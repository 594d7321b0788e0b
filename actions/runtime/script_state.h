#pragma once
// The part of the action runner that lives on its worker thread: the jobs, the shared value
// store, stepping of the coroutines, the requests they make and the end of each job.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <asio/io_context.hpp>
#include <nlohmann/json_fwd.hpp>

#include "actions/runtime/action_timers.h"
#include "actions/runtime/lua_runtime.h"
#include "actions/runtime/script_coroutine.h"
#include "app/context/action_context.h"

namespace quorv {

struct LuaRuntime::Job {
    std::unique_ptr<ScriptCoroutine> coroutine;
    ActionContext context;
    Completion completion;
    std::string scheduleTaskId;
    std::shared_ptr<ActionTimer> timeoutTimer;
    std::shared_ptr<ActionTimer> sleepTimer;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

struct LuaRuntime::PendingAction {
    std::shared_ptr<State> state;
    std::string script;
    ActionContext context;
    std::string scheduleTaskId;
    Completion completion;
};

struct LuaRuntime::State : std::enable_shared_from_this<LuaRuntime::State> {
    State(asio::io_context& loop, ScriptHost host);

    asio::io_context& executor;
    ScriptHost host;
    std::atomic<bool> stop{false};
    std::map<std::uint64_t, Job> jobs;
    // A state prepared for the next action (worker thread); each one runs a single action.
    std::unique_ptr<ScriptCoroutine> ready;
    nlohmann::json store = nlohmann::json::object();
    // JSON values held by the store, per key and in all; the total stays within kMaxStoreNodes.
    std::map<std::string, std::size_t> storeNodes;
    std::size_t storeNodesTotal = 0;
    std::uint64_t nextJobId = 0;
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);

    // Worker thread.
    void Enqueue(PendingAction action);
    // Prepares the state the next action starts on, unless one is ready.
    void PrepareNext();
    void Step(std::uint64_t id, std::optional<Reply> reply);
    void Finish(std::uint64_t id, bool ok, std::string message);
    void CancelJobs();
    void DropJobs();

    // Posts a task to the worker; exceptions of the task are logged and go no further.
    void PostToWorker(std::function<void()> task);

    // UI thread: serves one request of a job.
    static void DispatchOnUiThread(const std::weak_ptr<State>& weakState, std::uint64_t id,
                                   const nlohmann::json& request, const std::shared_ptr<std::atomic<bool>>& alive);
    // UI thread: runs one built-in call of a job.
    static void RunCallOnUiThread(const std::weak_ptr<State>& weakState, std::uint64_t id, const NativeCall& call,
                                  ActionContext context, const std::shared_ptr<std::atomic<bool>>& alive);
    // Any thread: hands a reply back to the worker.
    static void DeliverReply(const std::weak_ptr<State>& weakState, std::uint64_t id, Reply reply,
                             const std::shared_ptr<std::atomic<bool>>& alive);

private:
    // Starts the job's time limit unless it runs already.
    void ArmTimeout(std::uint64_t id, Job& job);
    void ServeRequest(std::uint64_t id, Job& job);
    void ServeNativeCall(std::uint64_t id, Job& job);
    void ReportEnd(Completion completion, std::string scheduleTaskId, bool ok, std::string message);
};

}  // namespace quorv
