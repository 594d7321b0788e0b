// The edge triggers' view of the running program: the configuration store, the monitors and the UI
// thread.

#include "app/config/config_manager.h"
#include "app/util/debug_log.h"
#include "input/triggers/action_text.h"
#include "input/triggers/edge_trigger_state.h"
#include "input/triggers/monitor_queries.h"

namespace quorv {

std::shared_ptr<const nlohmann::json> ProgramEdgeTriggerSystem::ConfigSnapshot() {
    const ConfigManager* config = config_.load();
    return config != nullptr ? config->GetSnapshot() : nullptr;
}

void* ProgramEdgeTriggerSystem::MonitorFromPoint(ScreenPoint point) {
    return NearestMonitorHandle(point);
}

std::optional<ScreenRect> ProgramEdgeTriggerSystem::MonitorRect(void* monitor) {
    return MonitorFullRect(monitor);
}

ScreenRect ProgramEdgeTriggerSystem::MonitorRectAt(ScreenPoint point) {
    return quorv::MonitorRectAt(point);
}

bool ProgramEdgeTriggerSystem::PostDeferredAction(const std::string& text) {
    const ConfigManager* config = config_.load();
    if (config == nullptr) {
        LogFormat("[EdgeTrigger] cannot hand action '{}' on: no configuration", text);
        return false;
    }
    return quorv::PostDeferredAction(text, *config);
}

}  // namespace quorv
