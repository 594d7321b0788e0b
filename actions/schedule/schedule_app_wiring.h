#pragma once
// Connects the program's schedule manager to the configuration store and to the application's
// start-up and main-window calls.

#include <string>

#include "actions/schedule/schedule_manager.h"
#include "app/runtime/main_window_services.h"

namespace quorv {

class ConfigManager;

// The part of the configuration that the schedules read (its "schedule" section), from the store,
// which outlives the manager.
ScheduleManager::ConfigSource ScheduleConfigSource(const ConfigManager& config);

// The schedules as start-up and the main window call them: start, task runner, reload, shutdown, the
// dispatch report of a due task that the main window received and the failure of a run that could not
// start, each a call on the given manager (which outlives this). The runtime documents of the report and
// the failure go to `runtimeStatus` (on the manager's worker).
class ProgramSchedules final : public ScheduleControl {
public:
    ProgramSchedules(ScheduleManager& schedules, ScheduleManager::RuntimeCallback runtimeStatus);

    void Start() override;
    void SetTaskRunner(ScheduleTaskRunner runner) override;
    void Reload() override;
    void Shutdown() override;
    void MarkTaskStarted(const ScheduleTaskContext& task) override;
    void FailTask(const std::string& taskId, const std::string& message) override;

private:
    ScheduleManager& schedules_;
    ScheduleManager::RuntimeCallback runtimeStatus_;
};

}  // namespace quorv
