#include "overlays/shared/topmost_windows_win.h"

#include <vector>

#include "input/hooks/window_probes_win.h"
#include "input/hooks/window_role.h"

namespace quorv {

namespace {

// A window that has come to the front may be shown over the others a little after it took the foreground,
// seconds later when its program is slow: the floating windows are raised at every call for a second, then
// every half second until the change is five seconds old.
constexpr ULONGLONG kRaiseEveryCallMs = 1000;
constexpr ULONGLONG kRaiseSpacingMs = 500;
constexpr ULONGLONG kFollowMs = 5000;

bool IsFloatingRole(WindowRole role) {
    return role == WindowRole::Pin || role == WindowRole::LongScreenshot;
}

BOOL CALLBACK CollectFloating(HWND window, LPARAM data) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 && IsFloatingRole(GetWindowRole(window))) {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    }
    return TRUE;
}

}  // namespace

bool FloatingWindowRaiser::RaiseAfterForegroundChange() {
    const ULONGLONG now = GetTickCount64();
    HWND foreground = GetForegroundWindow();
    if (foreground != lastForeground_) {
        lastForeground_ = foreground;
        // The program's own windows (a pin's menu, the settings) are left where they came to the front.
        DWORD process = 0;
        const bool own = foreground == nullptr ||
                         (GetWindowThreadProcessId(foreground, &process) != 0 && process == GetCurrentProcessId());
        following_ = !own;
        changedAt_ = now;
    }
    if (!following_)
        return false;
    const ULONGLONG age = now - changedAt_;
    if (age > kFollowMs) {
        following_ = false;
        return false;
    }
    if (age > kRaiseEveryCallMs && now - raisedAt_ < kRaiseSpacingMs)
        return false;
    raisedAt_ = now;
    RaiseFloatingWindows();
    return true;
}

void RaiseFloatingWindows() {
    std::vector<HWND> windows;  // z-order, top first
    EnumWindows(&CollectFloating, reinterpret_cast<LPARAM>(&windows));
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // A window already first in the z-order would not move at all (and Wine would not restack what it
        // shows): out of the topmost band and back in is a real move to the top.
        SetWindowPos(*it, HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
        SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
    }
}

}  // namespace quorv
