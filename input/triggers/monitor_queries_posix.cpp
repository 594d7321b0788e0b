// The native stand-in: no monitors are known, so every question gets the empty answer.

#include "input/triggers/monitor_queries.h"

namespace quorv {

void* NearestMonitorHandle(ScreenPoint) {
    return nullptr;
}

std::optional<ScreenRect> MonitorFullRect(void*) {
    return std::nullopt;
}

ScreenRect MonitorRectAt(ScreenPoint) {
    return {};
}

}  // namespace quorv
