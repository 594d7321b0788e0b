// The native stand-in: no monitors are known, so every question gets the empty answer.

#include "input/triggers/monitor_queries.h"

namespace quorv {

void* NearestMonitorHandle(Utils::ScreenPoint) {
    return nullptr;
}

std::optional<Utils::ScreenRect> MonitorFullRect(void*) {
    return std::nullopt;
}

Utils::ScreenRect MonitorRectAt(Utils::ScreenPoint) {
    return {};
}

}  // namespace quorv
