#pragma once
// What the mouse hook does with one event, in its fixed order: our own and other programs' injected
// events and everything while paused pass untouched; device sharing may take the event; a right click
// closes a running screenshot capture; over an elevated window nothing of ours runs; an excluded
// foreground only reports; then the Alt shortcuts, the edge triggers and the desktop and taskbar
// double clicks get their turn before the right-button gesture, the wheel gestures and the tracking
// of text selections. Every event that reaches the end is reported to the hub.
//
// DecideMouseEvent decides from the event and HookState; everything it reads of the system or asks
// the system to do goes through MouseHookEnvironment, in the order the steps need it, so the system
// is asked only where a step needs an answer.

#include <cstdint>
#include <string>

#include "app/util/utils_window.h"
#include "input/events/hook_state.h"
#include "input/events/mouse_event.h"
#include "input/hooks/hook_messages.h"

namespace quorv {

enum class MouseVerdict : std::uint8_t {
    PassOn,   // the event reaches the applications
    Swallow,  // it reaches no application
};

// The answer of a shortcut step (Alt drags and shortcuts, desktop and taskbar clicks).
enum class ShortcutOutcome : std::uint8_t {
    Continue,              // not taken: the procedure goes on with its next step
    Swallow,               // taken: the event reaches no application and is not reported
    PassOnWithoutPosting,  // taken: the event reaches the applications at once and is not reported
    ReportAndPassOn,       // taken: the event is reported to the hub and reaches the applications
    BeginGesture,          // go on at the gesture begin (an Alt + right press that starts no resize)
    Track,                 // go on at the gesture and selection tracking
};

// A text-selection drag counts once the pointer is more than this far from the press (squared).
inline constexpr int kSelectionDragDistanceSquared = 25;

// Shapes the wheel turned during a gesture resolves.
inline constexpr const char* kWheelUpShape = "WheelSwitchUp";
inline constexpr const char* kWheelDownShape = "WheelSwitchDown";

class MouseHookEnvironment {
public:
    virtual ~MouseHookEnvironment() = default;

    // ---- What the decision reads ----
    virtual bool Paused() = 0;
    // Device sharing took the event (it forwards local input to a paired device).
    virtual bool SharingConsumes(const MouseEvent& event) = 0;
    // Any of the screenshot capture's flags is set.
    virtual bool CaptureActive() = 0;
    // A screenshot capture was requested and is not closed yet.
    virtual bool CaptureRequested() = 0;
    virtual bool FindMouseShown() = 0;
    // The window under the point or the foreground window runs at a higher integrity level.
    virtual bool ElevatedContextAt(ScreenPoint point) = 0;
    // One of the Alt keys is physically down right now.
    virtual bool AltKeyDown() = 0;
    virtual bool ForegroundExcluded() = 0;
    // The shown cursor is the system's text (I-beam) cursor.
    virtual bool CursorIsIBeam() = 0;
    virtual std::uint64_t NowMs() = 0;
    virtual std::uint32_t DoubleClickTimeMs() = 0;
    // The pointer is held inside part of the screen (a game confining it to its window): the right button
    // is the program's, not a gesture's.
    virtual bool PointerConfined() = 0;
    // Configuration, read at the moment of use.
    virtual bool GestureEnabled() = 0;
    virtual int GestureStartDistance() = 0;
    virtual bool SelectionToolbarEnabled() = 0;
    // A text-selection report is on its way to the hub.
    virtual bool SelectionPending() = 0;

    // ---- Shortcut steps that live with the Alt shortcuts and the edge triggers ----
    // Ends every Alt drag and pending drag (an excluded foreground).
    virtual void CancelAllDrags(HookState& state) = 0;
    // Mute release, Alt + middle click, and the move and resize state machine.
    virtual ShortcutOutcome AltShortcutsFirst(HookState& state, const MouseEvent& event) = 0;
    // True when an edge binding took the event.
    virtual bool EdgeTriggerTakes(const MouseEvent& event) = 0;
    // The desktop and taskbar double clicks.
    virtual ShortcutOutcome DoubleClickShortcuts(HookState& state, const MouseEvent& event) = 0;
    // Alt + wheel, Alt + left press, Alt + right press (called only while Alt is held). Continue
    // leaves the next step to the message: the gesture begin for a right press, else the tracking.
    virtual ShortcutOutcome AltShortcutsSecond(HookState& state, const MouseEvent& event) = 0;

    // ---- What the decision makes happen ----
    virtual void CloseCapture() = 0;
    virtual void CloseFindMouse() = 0;
    virtual void ShowNormalCursor() = 0;
    // Marks a selection report as on its way; true when it was not already.
    virtual bool ClaimSelectionPending() = 0;
    // Posts a private message to the hub; a failed post is ignored.
    virtual void Post(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam) = 0;
    // Sends a right click at the pointer from a pool thread, after the hook has returned.
    virtual void ReplayRightClick() = 0;
    // Resolves the wheel gesture's shape and schedules its action; true when an action was scheduled.
    virtual bool PostWheelGesture(ScreenPoint start, ScreenPoint end, const std::string& shape) = 0;
};

// The hook's decision for one event (the hook code is HC_ACTION). State changes are made in place.
MouseVerdict DecideMouseEvent(const MouseEvent& event, HookState& state, MouseHookEnvironment& env);

// The message the hook received, as reported to the hub in kHookMsgMouse.
constexpr unsigned ReportedMouseMessage(const MouseEvent& event) {
    return event.message == MouseMessage::Other ? event.systemMessage : SystemMouseMessage(event.message);
}

}  // namespace quorv
