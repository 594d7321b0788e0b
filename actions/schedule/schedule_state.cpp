#include "actions/schedule/schedule_state.h"

#include <exception>

#include "app/config/config_keys.h"
#include "app/util/debug_log.h"

namespace quorv {

ScheduleState::ScheduleState(std::unique_ptr<ScheduleTimer> timer, std::shared_ptr<const Clock> clock)
    : timer_(std::move(timer)), clock_(std::move(clock)) {}

std::int64_t ScheduleState::NowMs() const {
    return clock_->WallNow() / kWallTicksPerMs;
}

void ScheduleState::Begin(const nlohmann::json& config) {
    stopped_ = false;
    Rebuild(config);
}

void ScheduleState::Rebuild(const nlohmann::json& config) {
    const std::int64_t steadyNow = clock_->SteadyNow();
    const std::int64_t wallNow = clock_->WallNow();
    std::vector<ScheduledTask> tasks;
    if (config.is_object()) {
        const auto schedule = config.find(kScheduleSection);
        if (schedule != config.end() && schedule->is_object()) {
            const auto entries = schedule->find(kScheduleTasksKey);
            if (entries != schedule->end() && entries->is_array()) {
                for (std::size_t index = 0; index < entries->size(); ++index) {
                    // A mistyped entry is skipped on its own; the others still run.
                    try {
                        if (auto task = ParseScheduledTask((*entries)[index], steadyNow, wallNow, *clock_)) {
                            tasks.push_back(std::move(*task));
                        }
                    } catch (const std::exception& e) {
                        LogFormat("[Schedule] task entry {} skipped: {}", index, e.what());
                    }
                }
            }
        }
    }
    tasks_ = std::move(tasks);
    ArmTimer();
}

void ScheduleState::SetRunner(TaskRunner runner) {
    runner_ = std::move(runner);
    ArmTimer();
}

void ScheduleState::ArmTimer() {
    ++generation_;
    timer_->Cancel();
    if (stopped_ || !runner_ || tasks_.empty())
        return;
    const std::int64_t steadyNow = clock_->SteadyNow();
    const std::int64_t wallNow = clock_->WallNow();
    std::int64_t wait = kMaxTimerWaitNs;
    for (const ScheduledTask& task : tasks_) {
        const std::int64_t remaining = RemainingNs(task, steadyNow, wallNow, kMaxTimerWaitNs);
        if (remaining < wait)
            wait = remaining;
    }
    if (wait < kMinTimerWaitNs)
        wait = kMinTimerWaitNs;
    timer_->Arm(wait, [self = shared_from_this(), generation = generation_](bool failed) {
        self->OnTimer(failed, generation);
    });
}

void ScheduleState::OnTimer(bool failed, std::uint64_t generation) {
    if (failed || stopped_ || generation != generation_)
        return;
    try {
        FireDueTasks();
    } catch (const std::exception& e) {
        LogFormat("[Schedule] firing due tasks failed: {}", e.what());
    } catch (...) {
        Log("[Schedule] firing due tasks failed");
    }
    if (!stopped_ && generation == generation_)
        ArmTimer();
}

bool ScheduleState::HasUnfinishedRun(const std::string& id, std::int64_t steadyNow) const {
    const auto found = unfinishedRuns_.find(id);
    return found != unfinishedRuns_.end() && steadyNow - found->second < kRunPresumedLostNs;
}

void ScheduleState::FireDueTasks() {
    if (!runner_ || tasks_.empty())
        return;
    const std::int64_t steadyNow = clock_->SteadyNow();
    const std::int64_t wallNow = clock_->WallNow();
    std::vector<ScheduleTaskContext> due;
    for (ScheduledTask& task : tasks_) {
        if (!IsTaskDue(task, steadyNow, wallNow))
            continue;
        AdvanceDueTask(task, steadyNow, wallNow, *clock_);
        if (HasUnfinishedRun(task.id, steadyNow)) {
            // Starting it again would pile up runs of a task that outlasts its own period.
            runtime_.RecordSkipped(task.id);
            LogFormat("[Schedule] task \"{}\" skipped: its previous run has not finished", task.name);
            continue;
        }
        unfinishedRuns_[task.id] = steadyNow;
        LogFormat("[Schedule] task \"{}\" due: action \"{}\", trigger \"{}\"", task.name, task.action, task.trigger);
        due.push_back(ScheduleTaskContext{task.id, task.name, task.action, task.trigger});
    }
    const TaskRunner runner = runner_;
    for (const ScheduleTaskContext& context : due) {
        try {
            runner(context);
        } catch (const std::exception& e) {
            unfinishedRuns_.erase(context.id);
            LogFormat("[Schedule] task runner failed for \"{}\": {}", context.id, e.what());
        } catch (...) {
            unfinishedRuns_.erase(context.id);
            LogFormat("[Schedule] task runner failed for \"{}\"", context.id);
        }
    }
}

void ScheduleState::Stop() {
    stopped_ = true;
    ++generation_;
    timer_->Cancel();
    runner_ = nullptr;
}

nlohmann::json ScheduleState::RecordDispatch(ScheduleTaskContext context) {
    runtime_.RecordDispatch(std::move(context), NowMs());
    return BuildRuntimeJson();
}

nlohmann::json ScheduleState::RecordStart(const std::string& id) {
    runtime_.RecordStart(id, NowMs());
    return BuildRuntimeJson();
}

nlohmann::json ScheduleState::RecordCompletion(const std::string& id, bool ok, std::string message) {
    unfinishedRuns_.erase(id);
    runtime_.RecordCompletion(id, ok, std::move(message), NowMs());
    return BuildRuntimeJson();
}

nlohmann::json ScheduleState::BuildRuntimeJson() {
    const std::int64_t nowMs = NowMs();
    return runtime_.Build(tasks_, nowMs, clock_->SteadyNow(), clock_->WallNow());
}

}  // namespace quorv
