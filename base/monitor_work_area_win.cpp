#include "base/monitor_work_area_win.h"

namespace base {

RECT UsableWorkArea(const MONITORINFO& info) {
    const RECT& work = info.rcWork;
    if (work.right > work.left && work.bottom > work.top)
        return work;
    return info.rcMonitor;
}

bool UsableWorkAreaNear(POINT point, RECT* area) {
    *area = RECT{};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info))
        return false;
    *area = UsableWorkArea(info);
    return true;
}

}  // namespace base
