#include "input/hooks/alt_shortcut_system_win.h"

#include <windows.h>

#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"
#include "app/util/utils_input_win.h"
#include "app/util/utils_shell_win.h"
#include "app/util/virtual_keys.h"
#include "input/hooks/drag_cursor_win.h"
#include "input/hooks/hook_settings.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {
namespace {

// Moves and sizes go to the window's own thread as a request: a hung window must not stall the hook.
constexpr UINT kDragFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS;

HWND AsWindow(void* window) {
    return static_cast<HWND>(window);
}

POINT AsPoint(ScreenPoint point) {
    return POINT{point.x, point.y};
}

// Runs on the UI thread, which has COM: the accessibility query and the shell view both talk to the
// desktop's process and must not run inside the hook.
void ToggleDesktopIconsUnlessOnIcon(ScreenPoint first, ScreenPoint second) {
    if (IsListItemAt(AsPoint(first)) || IsListItemAt(AsPoint(second))) {
        return;
    }
    if (!Utils::ToggleDesktopIcons()) {
        Log("[InputManager] the desktop icons could not be toggled");
    }
}

class HookShortcutSystem final : public AltShortcutSystem {
public:
    HookShortcutSystem(const InputManager& manager, SystemDragCursor& cursor) : manager_(manager), cursor_(cursor) {}

    bool ConfigBool(std::string_view key, bool fallback) override {
        return manager_.Settings().GeneralBool(key, fallback);
    }
    int ConfigInt(std::string_view key, int fallback) override { return manager_.Settings().GeneralInt(key, fallback); }

    bool IsWindow(void* window) override { return ::IsWindow(AsWindow(window)) != FALSE; }
    bool IsMaximized(void* window) override { return IsZoomed(AsWindow(window)) != FALSE; }
    void* MovableWindowAt(ScreenPoint point) override {
        return quorv::MovableWindowAt(TopLevelWindowAt(AsPoint(point)));
    }
    std::optional<ScreenRect> WindowRect(void* window) override {
        RECT rect{};
        if (!GetWindowRect(AsWindow(window), &rect)) {
            return std::nullopt;
        }
        return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
    }
    void* TargetWindow() override { return manager_.TargetWindow(); }
    ScreenPoint SnapToWorkArea(void* window, const ScreenRect& startRect, int x, int y) override {
        const RECT start{startRect.left, startRect.top, startRect.right, startRect.bottom};
        const POINT snapped = quorv::SnapToWorkArea(AsWindow(window), start, x, y);
        return {snapped.x, snapped.y};
    }
    bool PlaceWindow(void* window, ScreenPoint topLeft) override {
        if (!::IsWindow(AsWindow(window))) {
            return false;
        }
        SetWindowPos(AsWindow(window), nullptr, topLeft.x, topLeft.y, 0, 0, kDragFlags | SWP_NOSIZE);
        return true;
    }
    void ResizeWindow(void* window, const ScreenRect& rect) override {
        SetWindowPos(AsWindow(window), nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     kDragFlags);
    }
    void SetDragCursor(int kind) override { cursor_.Set(kind); }

    void SendAltUp() override { quorv::SendAltUp(); }
    void ReplayAltClickLater(bool rightButton) override {
        const UINT button = rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        const PostJob& post = manager_.BackgroundPost();
        if (!post || !post([button] { ReplayAltClick(button); })) {
            Log("[InputManager] the Alt click could not be replayed");
        }
    }
    void ToggleMute() override { Utils::ToggleMute(); }
    void StepVolume(int delta) override { Utils::StepVolume(delta); }
    void ShowDesktop() override { Utils::SendKeyChord({kVkLWin, kVkD}); }

    DesktopSpot DesktopSpotAt(ScreenPoint point) override {
        switch (DesktopHitAt(AsPoint(point))) {
            case DesktopHit::Empty:
                return DesktopSpot::Empty;
            case DesktopHit::ListView:
                return DesktopSpot::IconView;
            case DesktopHit::None:
                break;
        }
        return DesktopSpot::None;
    }
    bool IsEmptyTaskbarAt(ScreenPoint point) override { return quorv::IsEmptyTaskbarAt(AsPoint(point)); }
    std::uint32_t DoubleClickTimeMs() override { return GetDoubleClickTime(); }
    ScreenPoint DoubleClickSize() override {
        return {GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK)};
    }
    bool ToggleDesktopIconsLater(ScreenPoint firstClick, ScreenPoint secondPress) override {
        if (manager_.Ui().PostToUi(
                [firstClick, secondPress] { ToggleDesktopIconsUnlessOnIcon(firstClick, secondPress); })) {
            return true;
        }
        Log("[InputManager] the desktop icon toggle could not be handed to the UI thread");
        return false;
    }

private:
    const InputManager& manager_;
    SystemDragCursor& cursor_;
};

}  // namespace

std::unique_ptr<AltShortcutSystem> MakeHookAltShortcutSystem(const InputManager& manager, SystemDragCursor& cursor) {
    return std::make_unique<HookShortcutSystem>(manager, cursor);
}

}  // namespace quorv
