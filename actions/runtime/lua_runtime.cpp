// The runner's public face on the UI thread: start, stop, queue and cancel.
#include "actions/runtime/lua_runtime.h"

#include <stdexcept>

#include <asio/post.hpp>

#include "actions/runtime/script_context.h"
#include "actions/runtime/script_state.h"
#include "app/util/debug_log.h"

namespace quorv {

LuaRuntime::LuaRuntime(std::string workerName, ScriptHost host)
    : worker_(std::move(workerName)), host_(std::move(host)) {
    if (!host_.timers) {
        host_.timers = MakeSteadyActionTimers();
    }
}

LuaRuntime::~LuaRuntime() {
    Stop();
    state_.reset();
}

void LuaRuntime::Start() {
    if (state_) {
        return;
    }
    if (!worker_.Start()) {
        throw std::runtime_error("Cannot start Lua actor");
    }
    state_ = std::make_shared<State>(worker_.Context(), host_);
    state_->PostToWorker([state = state_] { state->PrepareNext(); });
}

void LuaRuntime::Stop() {
    if (!state_) {
        return;
    }
    state_->stop.store(true);
    state_->aliveToken.reset();
    state_->PostToWorker([state = state_] { state->DropJobs(); });
    worker_.Stop();
    state_.reset();
}

void LuaRuntime::CancelAll() {
    if (!state_) {
        return;
    }
    state_->PostToWorker([state = state_] { state->CancelJobs(); });
}

void LuaRuntime::RunAction(const std::string& script, const ActionContext* context, Completion completion) {
    if (context == nullptr) {
        // The record of the foreground window and the cursor is the job's record as it is: read just
        // now, it is what reading its window again would give.
        ActionContext record;
        record.CaptureForeground(*host_.windows);
        Queue(script, std::move(record), std::string(), std::move(completion));
        return;
    }
    Queue(script, QueuedRecord(*context), std::string(), std::move(completion));
}

void LuaRuntime::RunScheduledAction(const std::string& script, const ActionContext& context, std::string taskId,
                                    Completion completion) {
    Queue(script, QueuedRecord(context), std::move(taskId), std::move(completion));
}

ActionContext LuaRuntime::QueuedRecord(const ActionContext& context) const {
    ActionContext record = context;
    record.FromWindow(context.window, *host_.windows);
    if (!record.HasSelection()) {
        record.selectionRect = {};
    }
    return record;
}

void LuaRuntime::QueueAction(const std::string& script, const nlohmann::json* context, Completion completion) {
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& queued = context != nullptr ? *context : empty;
    Start();
    Queue(script, ActionContextFromQueuedJson(queued, *host_.windows), ScheduleTaskIdOf(queued), std::move(completion));
}

void LuaRuntime::Queue(const std::string& script, ActionContext record, std::string scheduleTaskId,
                       Completion completion) {
    Start();
    PendingAction action;
    action.state = state_;
    action.script = script;
    action.context = std::move(record);
    action.scheduleTaskId = std::move(scheduleTaskId);
    action.completion = std::move(completion);

    if (!action.scheduleTaskId.empty() && host_.scheduleStarted) {
        host_.scheduleStarted(action.scheduleTaskId);
    }
    if (!worker_.IsRunning()) {
        return;
    }
    State& state = *state_;
    state.PostToWorker([action = std::move(action)]() mutable {
        const std::shared_ptr<State> target = action.state;
        target->Enqueue(std::move(action));
    });
}

}  // namespace quorv
