#include "overlays/popup/popup_placement_win.h"

#include <stdexcept>

#include "base/monitor_work_area_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/popup_placement.h"

namespace quorv {

void PositionPopupNearPoint(RECT& out, lumo::Win32Window* window, POINT point, float width, float height, float margin,
                            bool centred) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
        throw std::runtime_error("Cannot query popup monitor");
    }
    const float scale = window != nullptr && window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
    const RECT work = base::UsableWorkArea(info);
    const PopupPlacement placement = PlacePopupNearPoint({work.left, work.top, work.right, work.bottom},
                                                         {point.x, point.y}, width, height, margin, scale, centred);
    if (window != nullptr) {
        const ScreenRect& w = placement.window;
        SetWindowPos(static_cast<HWND>(window->nativeHandle()), HWND_TOPMOST, w.left, w.top, w.right - w.left,
                     w.bottom - w.top, SWP_NOACTIVATE);
    }
    out = {placement.content.left, placement.content.top, placement.content.right, placement.content.bottom};
}

}  // namespace quorv
