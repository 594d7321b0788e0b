#pragma once
// Connects the program's schedule manager to the configuration store and to the application's
// start-up and main-window calls.

#include "actions/schedule/schedule_manager.h"

namespace quorv {

struct AppServices;
class ConfigManager;

// The part of the configuration that the schedules read (its "schedule" section), from the store,
// which outlives the manager.
ScheduleManager::ConfigSource ScheduleConfigSource(const ConfigManager& config);

// Fills the schedule seams with calls on the given manager: start, task runner, reload, shutdown and
// the dispatch report of a due task that the main window received, whose runtime document goes to
// `runtimeStatus` (on the manager's worker).
void FillScheduleSeams(AppServices& services, ScheduleManager& schedules,
                       ScheduleManager::RuntimeCallback runtimeStatus);

}  // namespace quorv
