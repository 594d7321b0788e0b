#pragma once
// The monitor queries the edge triggers use, in plain values.

#include <optional>

#include "app/util/utils_window.h"

namespace quorv {

// The monitor nearest to the point (an opaque handle); null when there is none.
void* NearestMonitorHandle(ScreenPoint point);
// The monitor's full rectangle (taskbar included); nothing when its information cannot be read.
std::optional<ScreenRect> MonitorFullRect(void* monitor);
// The nearest monitor's full rectangle, or the virtual screen when no monitor information is available.
ScreenRect MonitorRectAt(ScreenPoint point);

}  // namespace quorv
