#pragma once
// The schedules' state on their worker thread: the task list, the one timer for the earliest due
// task, the firing of due tasks and the runtime status of recent runs. Touched only on the worker.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/util/clock.h"
#include "actions/schedule/schedule_runtime.h"
#include "actions/schedule/schedule_timer.h"
#include "actions/schedule/scheduled_task.h"
#include "app/runtime/main_frame_payloads.h"

namespace quorv {

// The longest wait of the timer: wall-clock tasks notice clock and time-zone changes within it.
inline constexpr std::int64_t kMaxTimerWaitNs = 60'000'000'000;
inline constexpr std::int64_t kMinTimerWaitNs = 1'000'000;
// A run handed to the runner that has not reported its end after this long is taken as lost (the
// action runner ends every run long before), so its task may start again.
inline constexpr std::int64_t kRunPresumedLostNs = 600'000'000'000;

class ScheduleState : public std::enable_shared_from_this<ScheduleState> {
public:
    using TaskRunner = std::function<void(const ScheduleTaskContext&)>;

    ScheduleState(std::unique_ptr<ScheduleTimer> timer, std::shared_ptr<const Clock> clock);

    // The initial load after the worker starts: clears the stopped flag, then rebuilds.
    void Begin(const nlohmann::json& config);
    // Replaces the task list with the tasks of the configuration's "schedule" section and re-arms.
    // A value of the wrong JSON type throws and leaves the previous list and arming in force.
    void Rebuild(const nlohmann::json& config);
    void SetRunner(TaskRunner runner);
    void ArmTimer();
    void OnTimer(bool failed, std::uint64_t generation);
    void FireDueTasks();
    // The final task of a shutdown: no timer, no runner, nothing fires any more.
    void Stop();

    nlohmann::json RecordDispatch(ScheduleTaskContext context);
    nlohmann::json RecordStart(const std::string& id);
    nlohmann::json RecordCompletion(const std::string& id, bool ok, std::string message);
    nlohmann::json BuildRuntimeJson();

    const std::vector<ScheduledTask>& Tasks() const { return tasks_; }
    bool Stopped() const { return stopped_; }

private:
    std::int64_t NowMs() const;
    // True while an earlier run of the id, handed to the runner, has not reported its end.
    bool HasUnfinishedRun(const std::string& id, std::int64_t steadyNow) const;

    std::unique_ptr<ScheduleTimer> timer_;
    std::shared_ptr<const Clock> clock_;
    std::vector<ScheduledTask> tasks_;
    ScheduleRuntimeTable runtime_;
    TaskRunner runner_;
    std::uint64_t generation_ = 0;
    bool stopped_ = false;
    // Task ids handed to the runner whose run has not ended, with the steady time of the hand-over.
    std::map<std::string, std::int64_t> unfinishedRuns_;
};

}  // namespace quorv
