// The schedules' view of the configuration store.
#include <nlohmann/json.hpp>

#include "actions/schedule/schedule_app_wiring.h"
#include "app/config/config_manager.h"

namespace quorv {

ScheduleManager::ConfigSource ScheduleConfigSource(const ConfigManager& config) {
    return [&config] {
        nlohmann::json schedules = nlohmann::json::object();
        const ConfigManager::Snapshot snapshot = config.GetSnapshot();
        if (snapshot && snapshot->is_object()) {
            const auto section = snapshot->find("schedule");
            if (section != snapshot->end()) schedules["schedule"] = *section;
        }
        return schedules;
    };
}

}  // namespace quorv
