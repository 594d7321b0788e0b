// The process-wide schedule manager, fed from the configuration store.
#include <nlohmann/json.hpp>

#include "actions/schedule/schedule_manager.h"
#include "app/config/config_manager.h"

namespace quorv {
namespace {

// The part of the configuration that the schedules read.
nlohmann::json ScheduleSectionOfConfig() {
    nlohmann::json config = nlohmann::json::object();
    const ConfigManager::Snapshot snapshot = ConfigManager::Instance().GetSnapshot();
    if (snapshot && snapshot->is_object()) {
        const auto section = snapshot->find("schedule");
        if (section != snapshot->end()) config["schedule"] = *section;
    }
    return config;
}

}  // namespace

ScheduleManager& ScheduleManager::Instance() {
    static ScheduleManager instance(Options{ScheduleSectionOfConfig});
    return instance;
}

}  // namespace quorv
