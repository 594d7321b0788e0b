#include <windows.h>

#include "actions/runtime/runtime_api_services.h"
#include "app/util/utils_shell_win.h"
#include "app/util/utils_window_win.h"

namespace quorv {

namespace {

HWND WindowFromHandleValue(std::uint64_t value) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

ScreenRect ScreenRectFromRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

void FillPlatformRuntimeApiQueries(RuntimeApiServices& services) {
    services.cursorPosition = []() -> std::optional<ScreenPoint> {
        POINT point{};
        if (!GetCursorPos(&point)) {
            return std::nullopt;
        }
        return ScreenPoint{point.x, point.y};
    };
    services.virtualScreen = [] {
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        return ScreenRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    };
    services.cursorWorkArea = [] { return ScreenRectFromRect(Utils::GetCursorWorkArea()); };
    services.foregroundWindow = [] {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(GetForegroundWindow()));
    };
    services.isWindow = [](std::uint64_t window) { return IsWindow(WindowFromHandleValue(window)) != FALSE; };
    services.isFullscreenWindow = [](std::uint64_t window) {
        return Utils::IsFullscreenWindow(WindowFromHandleValue(window));
    };
    services.isKeyDown = [](int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; };
    services.isDarkTheme = [] { return Utils::IsDarkTheme(); };
}

}  // namespace quorv
