#include <windows.h>

#include "input/triggers/monitor_queries.h"

namespace quorv {
namespace {

ScreenRect ToScreenRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

void* NearestMonitorHandle(ScreenPoint point) {
    return MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
}

std::optional<ScreenRect> MonitorFullRect(void* monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || !GetMonitorInfoW(static_cast<HMONITOR>(monitor), &info)) {
        return std::nullopt;
    }
    return ToScreenRect(info.rcMonitor);
}

ScreenRect MonitorRectAt(ScreenPoint point) {
    if (std::optional<ScreenRect> rect = MonitorFullRect(NearestMonitorHandle(point))) {
        return *rect;
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace quorv
