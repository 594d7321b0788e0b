#include <windows.h>

#include <stdexcept>

#include "lumo/platform/win32_window.h"
#include "overlays/popup/popup_placement.h"

namespace quorv {

Utils::ScreenRect PositionPopupNearPoint(lumo::Win32Window* window, Utils::ScreenPoint point, float width, float height,
                                         float margin, bool centred) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST), &info)) {
        throw std::runtime_error("Cannot query popup monitor");
    }
    const Utils::ScreenRect work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    const PopupPlacement placement =
        PlacePopupNearPoint(point, work, window->scaleFactor(), width, height, margin, centred);
    const Utils::ScreenRect& r = placement.window;
    SetWindowPos(static_cast<HWND>(window->nativeHandle()), HWND_TOPMOST, r.left, r.top, r.right - r.left,
                 r.bottom - r.top, SWP_NOACTIVATE);
    return placement.content;
}

}  // namespace quorv
