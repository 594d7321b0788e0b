#include "actions/schedule/schedule_app_wiring.h"

#include <utility>

namespace quorv {

ProgramSchedules::ProgramSchedules(ScheduleManager& schedules, ScheduleManager::RuntimeCallback runtimeStatus)
    : schedules_(schedules), runtimeStatus_(std::move(runtimeStatus)) {}

void ProgramSchedules::Start() {
    schedules_.Start();
}

void ProgramSchedules::SetTaskRunner(ScheduleTaskRunner runner) {
    schedules_.SetTaskRunner(std::move(runner));
}

void ProgramSchedules::Reload() {
    schedules_.Reload();
}

void ProgramSchedules::Shutdown() {
    schedules_.Shutdown();
}

void ProgramSchedules::MarkTaskStarted(const ScheduleTaskContext& task) {
    schedules_.MarkTaskDispatched(task, runtimeStatus_);
}

void ProgramSchedules::FailTask(const std::string& taskId, const std::string& message) {
    schedules_.CompleteTask(taskId, false, message, runtimeStatus_);
}

}  // namespace quorv
