#pragma once
// The mouse shortcuts the mouse procedure runs at fixed places of its order: Alt + left drag moves
// the window under the pointer, Alt + right drag resizes it from the nearest corner (an Alt + click
// without a drag is replayed to the application), Alt + wheel steps the volume, Alt + middle click
// toggles the mute, and double clicks on empty desktop or taskbar space toggle the desktop icons or
// show the desktop.
//
// The steps decide over HookState and one MouseEvent; what they need of the desktop and what they do
// to it goes through AltShortcutSystem, so tests replay recorded event sequences natively. Alt counts
// as held when state.altDown is set (the procedure refreshes it before calling). The event's timeMs is
// the clock of the double clicks.

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/config/config_keys.h"
#include "app/config/sections/general_config.h"
#include "app/util/utils_window.h"
#include "input/events/hook_state.h"
#include "input/events/mouse_event.h"

namespace quorv {

// What the mouse procedure does after a shortcut step.
enum class MouseStepResult : std::uint8_t {
    Continue,              // go on with the procedure's next step
    Swallow,               // return 1: no application sees the event
    PassOn,                // post the event to the hub and pass it on (no step gives this at present)
    PassOnWithoutPosting,  // pass the event on at once; the hub hears nothing of it
    BeginGesture,          // continue at the gesture begin (an Alt + right press that starts no resize)
    Track,                 // continue at the gesture and selection tracking
};

// A resized window keeps at least this size.
inline constexpr int kMinResizeWidth = 120;
inline constexpr int kMinResizeHeight = 80;
// A pending drag starts once the pointer is more than 5 pixels (squared distance above 25) away.
inline constexpr int kDragStartSquaredDistance = 25;

// The shortcuts' configuration keys (section "general") are in app/config/config_keys.h.
inline constexpr int kDefaultAltVolumeStep = GeneralConfig::kAltVolumeStep.fallback;

// What the pointer is over on the desktop, decided without waiting on another process.
enum class DesktopSpot : std::uint8_t {
    None,      // not the desktop
    Empty,     // empty desktop space
    IconView,  // the desktop's icon view: empty only where no icon is, which is checked off the hook
};

// Drag cursor kinds (drag_cursor_win.h SystemDragCursor::Set).
inline constexpr int kNormalCursor = 0;
inline constexpr int kMoveCursor = 1;
inline constexpr int kDiagonalDownCursor = 2;  // top-left / bottom-right
inline constexpr int kDiagonalUpCursor = 3;    // top-right / bottom-left

class AltShortcutSystem {
public:
    virtual ~AltShortcutSystem() = default;

    // Configuration, read at the moment of use ("general" section). A value of another type throws
    // the JSON library's type error.
    virtual bool ConfigBool(std::string_view key, bool fallback) = 0;
    virtual int ConfigInt(std::string_view key, int fallback) = 0;

    // Windows (opaque handles).
    virtual bool IsWindow(void* window) = 0;
    virtual bool IsMaximized(void* window) = 0;
    // The movable root of the top-level window at the point, or null.
    virtual void* MovableWindowAt(ScreenPoint point) = 0;
    virtual std::optional<ScreenRect> WindowRect(void* window) = 0;
    // The hub window the procedure posts to (never dragged).
    virtual void* TargetWindow() = 0;
    // Where a window of startRect's size dragged to (x, y) goes after snapping to its work area.
    virtual ScreenPoint SnapToWorkArea(void* window, const ScreenRect& startRect, int x, int y) = 0;
    // Moves the window without changing its size, Z-order or activation; never waits for the window's
    // thread. False when the window no longer exists.
    virtual bool PlaceWindow(void* window, ScreenPoint topLeft) = 0;
    // Moves and sizes the window, keeping Z-order and activation; never waits for the window's thread.
    virtual void ResizeWindow(void* window, const ScreenRect& rect) = 0;
    virtual void SetDragCursor(int kind) = 0;

    // Input.
    virtual void SendAltUp() = 0;
    // Hands the background pool the replay of an Alt + click (Alt down, button down and up, Alt up).
    virtual void ReplayAltClickLater(bool rightButton) = 0;
    virtual void ToggleMute() = 0;
    virtual void StepVolume(int delta) = 0;
    // Win + D.
    virtual void ShowDesktop() = 0;

    // Desktop and taskbar.
    virtual DesktopSpot DesktopSpotAt(ScreenPoint point) = 0;
    virtual bool IsEmptyTaskbarAt(ScreenPoint point) = 0;
    virtual std::uint32_t DoubleClickTimeMs() = 0;
    // The double-click rectangle's width and height (SM_CXDOUBLECLK, SM_CYDOUBLECLK).
    virtual ScreenPoint DoubleClickSize() = 0;
    // Hands a thread that has COM the toggle of the desktop icons, done there unless either click
    // point turns out to be on a desktop icon. False when it could not be handed over.
    virtual bool ToggleDesktopIconsLater(ScreenPoint firstClick, ScreenPoint secondPress) = 0;
};

// Any of movePending, resizePending, moving, resizing.
bool AnyAltDrag(const HookState& state);

// Ends every Alt drag and pending drag (the foreground window became excluded): each state that is
// set is cleared with its data and the normal cursor is shown.
void EndAllAltDrags(HookState& state, AltShortcutSystem& system);

// The shortcuts that run before the edge triggers: the mute-click release, Alt + middle click and the
// move and resize state machine. Swallow or Continue.
MouseStepResult RunAltShortcutsFirst(HookState& state, const MouseEvent& event, AltShortcutSystem& system);

// The desktop double click, then the taskbar double click. PassOnWithoutPosting when one fired,
// else Continue.
MouseStepResult RunDoubleClickShortcuts(HookState& state, const MouseEvent& event, AltShortcutSystem& system);

// The shortcuts that run after the double clicks, only while Alt is held (Continue when it is not):
// Alt + wheel, Alt + left press, Alt + right press. Swallow when taken; BeginGesture for a right press that starts no
// resize; Track for every other event.
MouseStepResult RunAltShortcutsSecond(HookState& state, const MouseEvent& event, AltShortcutSystem& system);

// The rectangle of a resize: the corner of the press follows the pointer's offset (dx, dy), the
// opposite edges stay, and the size never goes below kMinResizeWidth x kMinResizeHeight.
ScreenRect ResizeRect(const ScreenRect& start, int dx, int dy, bool fromLeft, bool fromTop);

}  // namespace quorv
