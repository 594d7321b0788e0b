// The runner's worker-side state: jobs, requests, replies and the end of each job.
#include "actions/runtime/script_state.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <asio/post.hpp>

#include "actions/runtime/script_context.h"
#include "app/util/debug_log.h"

namespace quorv {

namespace {

constexpr std::uint32_t kMaxSleepMs = 120000;

// The first argument of a sleep as a 32-bit integer: a fraction is cut towards zero and a
// boolean counts as 0 or 1. A number outside the 32-bit range cannot be a valid duration.
std::int32_t SleepDuration(const nlohmann::json& args) {
    const nlohmann::json& value = args.at(0);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || number <= std::numeric_limits<std::int32_t>::min() - 1.0 ||
            number >= std::numeric_limits<std::int32_t>::max() + 1.0) {
            throw std::runtime_error("Invalid sleep duration");
        }
        return static_cast<std::int32_t>(number);
    }
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    return value.get<std::int32_t>();
}

// The arguments of a request that has none.
const nlohmann::json& NoRequestArguments() {
    static const nlohmann::json none = nlohmann::json::array();
    return none;
}

std::size_t CountNodes(const nlohmann::json& value) {
    std::size_t nodes = 1;
    if (value.is_structured()) {
        for (const nlohmann::json& member : value) {
            nodes += CountNodes(member);
        }
    }
    return nodes;
}

}  // namespace

LuaRuntime::State::State(asio::io_context& loop, ScriptHost hostPieces) : executor(loop), host(std::move(hostPieces)) {}

void LuaRuntime::State::PostToWorker(std::function<void()> task) {
    try {
        asio::post(executor, [task = std::move(task)] {
            try {
                task();
            } catch (const std::exception& error) {
                LogFormat("[LuaRuntime] worker task failed: {}", error.what());
            } catch (...) {
                Log("[LuaRuntime] worker task failed: unknown exception");
            }
        });
    } catch (const std::exception& error) {
        LogFormat("[LuaRuntime] cannot post to the worker: {}", error.what());
    } catch (...) {
        Log("[LuaRuntime] cannot post to the worker: unknown exception");
    }
}

void LuaRuntime::State::Enqueue(PendingAction action) {
    if (stop.load()) {
        return;
    }
    const std::uint64_t id = ++nextJobId;
    Job& job = jobs[id];
    job.context = std::move(action.context);
    job.completion = std::move(action.completion);
    job.scheduleTaskId = std::move(action.scheduleTaskId);
    try {
        if (jobs.size() > kMaxPendingActions) {
            throw std::runtime_error("Too many pending Lua actions");
        }
        std::unique_ptr<ScriptCoroutine> coroutine = std::move(ready);
        if (!coroutine) {
            coroutine = std::make_unique<ScriptCoroutine>();
        }
        coroutine->Begin(action.script, job.context);
        job.coroutine = std::move(coroutine);
        Step(id, std::nullopt);
        // Arming a timer wakes the timers' thread; the action's first step and request go first (nothing
        // else runs on this thread meanwhile, so the time limit cannot pass unnoticed).
        if (const auto running = jobs.find(id); running != jobs.end()) {
            ArmTimeout(id, running->second);
        }
    } catch (const std::exception& error) {
        Finish(id, false, error.what());
    } catch (...) {
        Finish(id, false, "Cannot create Lua action");
    }
    PostToWorker([self = shared_from_this()] { self->PrepareNext(); });
}

void LuaRuntime::State::ArmTimeout(std::uint64_t id, Job& job) {
    if (!job.timeoutTimer) {
        job.timeoutTimer = host.timers->Start(executor, kActionTimeout, [self = shared_from_this(), id] {
            self->Finish(id, false, "Lua action timed out");
        });
    }
}

void LuaRuntime::State::PrepareNext() {
    if (stop.load() || ready) {
        return;
    }
    try {
        ready = std::make_unique<ScriptCoroutine>();
    } catch (const std::exception& error) {
        // The next action builds its state itself and meets the same failure there.
        LogFormat("[LuaRuntime] cannot prepare a Lua state: {}", error.what());
    }
}

void LuaRuntime::State::Step(std::uint64_t id, std::optional<Reply> reply) {
    if (stop.load()) {
        return;
    }
    const auto found = jobs.find(id);
    if (found == jobs.end()) {
        return;
    }
    try {
        Job& job = found->second;
        switch (ResumeJob(*job.coroutine, std::move(reply))) {
            case ResumeStatus::Finished:
                Finish(id, true, std::string());
                return;
            case ResumeStatus::Failed:
                Finish(id, false, job.coroutine->message);
                return;
            case ResumeStatus::Yielded:
                PostToWorker([self = shared_from_this(), id] { self->Step(id, std::nullopt); });
                return;
            case ResumeStatus::Request:
                ServeRequest(id, job);
                return;
            case ResumeStatus::NativeCall:
                ServeNativeCall(id, job);
                return;
        }
    } catch (const std::exception& error) {
        Finish(id, false, error.what());
    } catch (...) {
        Finish(id, false, "Lua action failed");
    }
}

void LuaRuntime::State::ServeRequest(std::uint64_t id, Job& job) {
    nlohmann::json& request = job.coroutine->request;
    const std::string& method = request.at("method").get_ref<const std::string&>();
    const auto argsMember = request.find("args");
    const nlohmann::json& args = argsMember != request.end() ? *argsMember : NoRequestArguments();

    const auto postReply = [this, id](nlohmann::json reply) {
        PostToWorker([self = shared_from_this(), id, reply = std::move(reply)]() mutable {
            self->Step(id, Reply(std::move(reply)));
        });
    };

    if (method == "state_get") {
        const std::string key = args.at(0).get<std::string>();
        nlohmann::json value = nullptr;
        if (const auto stored = store.find(key); stored != store.end()) {
            value = *stored;
        } else if (args.is_array() && args.size() >= 2) {
            value = args[1];
        }
        postReply({{"ok", true}, {"value", std::move(value)}});
        return;
    }
    if (method == "state_set") {
        const std::string key = args.at(0).get<std::string>();
        const auto held = storeNodes.find(key);
        const std::size_t before = held != storeNodes.end() ? held->second : 0;
        if (!args.is_array() || args.size() < 2 || args[1].is_null()) {
            store.erase(key);
            storeNodes.erase(key);
            storeNodesTotal -= before;
        } else {
            const std::size_t nodes = CountNodes(args[1]);
            if (storeNodesTotal - before + nodes > kMaxStoreNodes) {
                postReply({{"ok", false}, {"error", "Lua state store is full"}});
                return;
            }
            store[key] = args[1];
            storeNodes[key] = nodes;
            storeNodesTotal = storeNodesTotal - before + nodes;
        }
        postReply({{"ok", true}, {"value", nullptr}});
        return;
    }
    if (method == "sleep") {
        const std::int32_t duration = SleepDuration(args);
        if (static_cast<std::uint32_t>(duration) > kMaxSleepMs) {
            throw std::runtime_error("Invalid sleep duration");
        }
        if (job.sleepTimer) {
            job.sleepTimer->Cancel();
        }
        // The time limit is armed before the sleep, so that a sleep as long as the limit ends
        // the action rather than waking it.
        ArmTimeout(id, job);
        job.sleepTimer =
            host.timers->Start(executor, std::chrono::milliseconds(duration), [self = shared_from_this(), id] {
                self->Step(id, Reply(nlohmann::json{{"ok", true}}));
            });
        return;
    }

    std::weak_ptr<State> weakState = weak_from_this();
    host.postToUi([weakState, id, request = std::move(request), alive = job.alive]() mutable {
        DispatchOnUiThread(weakState, id, request, alive);
    });
}

void LuaRuntime::State::ServeNativeCall(std::uint64_t id, Job& job) {
    std::weak_ptr<State> weakState = weak_from_this();
    host.postToUi([weakState, id, call = std::move(*job.coroutine->nativeCall), context = job.context,
                   alive = job.alive]() mutable { RunCallOnUiThread(weakState, id, call, std::move(context), alive); });
    job.coroutine->nativeCall.reset();
}

void LuaRuntime::State::RunCallOnUiThread(const std::weak_ptr<State>& weakState, std::uint64_t id,
                                          const NativeCall& call, ActionContext context,
                                          const std::shared_ptr<std::atomic<bool>>& alive) {
    const std::shared_ptr<State> state = weakState.lock();
    if (!state || state->stop.load() || !alive->load()) {
        return;
    }
    NativeReply reply;
    try {
        if (!state->host.nativeActions) {
            throw std::runtime_error(std::string("Unknown native method: ") + MethodOf(call));
        }
        reply.value = state->host.nativeActions(call, context);
        state->PostToWorker([state, id, context = std::move(context)]() mutable {
            if (const auto job = state->jobs.find(id); job != state->jobs.end()) {
                job->second.context = std::move(context);
            }
        });
    } catch (const std::exception& error) {
        reply = {false, {}, error.what()};
    } catch (...) {
        reply = {false, {}, "Native action failed"};
    }
    DeliverReply(weakState, id, std::move(reply), alive);
}

void LuaRuntime::State::DispatchOnUiThread(const std::weak_ptr<State>& weakState, std::uint64_t id,
                                           const nlohmann::json& request,
                                           const std::shared_ptr<std::atomic<bool>>& alive) {
    const std::shared_ptr<State> state = weakState.lock();
    if (!state || state->stop.load() || !alive->load()) {
        return;
    }
    nlohmann::json reply;
    try {
        const std::string& method = request.at("method").get_ref<const std::string&>();
        const auto argsMember = request.find("args");
        const nlohmann::json& args = argsMember != request.end() ? *argsMember : NoRequestArguments();

        if (method.find('.') != std::string::npos) {
            nlohmann::json apiRequest = {{"method", method}};
            const bool noArguments =
                args.is_null() || (args.is_array() && args.empty()) || (args.is_object() && args.empty());
            apiRequest["args"] = noArguments ? nlohmann::json::object() : (args.is_array() ? args[0] : args);
            if (!state->host.runtimeApi) {
                throw std::runtime_error("unsupported_method");
            }
            state->host.runtimeApi(apiRequest, std::weak_ptr<int>(state->aliveToken),
                                   [weakState, id, alive](nlohmann::json answer) {
                                       DeliverReply(weakState, id, std::move(answer), alive);
                                   });
            return;
        }

        // Built-in commands come as typed calls; no other request is served here.
        throw std::runtime_error("Unknown native method: " + method);
    } catch (const std::exception& error) {
        reply = {{"ok", false}, {"error", error.what()}};
    } catch (...) {
        reply = {{"ok", false}, {"error", "Native action failed"}};
    }
    DeliverReply(weakState, id, std::move(reply), alive);
}

void LuaRuntime::State::DeliverReply(const std::weak_ptr<State>& weakState, std::uint64_t id, Reply reply,
                                     const std::shared_ptr<std::atomic<bool>>& alive) {
    const std::shared_ptr<State> state = weakState.lock();
    if (!state || state->stop.load()) {
        return;
    }
    state->PostToWorker([state, id, reply = std::move(reply), alive]() mutable {
        if (alive->load()) {
            state->Step(id, std::move(reply));
        }
    });
}

void LuaRuntime::State::Finish(std::uint64_t id, bool ok, std::string message) {
    const auto found = jobs.find(id);
    if (found == jobs.end()) {
        return;
    }
    Job& job = found->second;
    Completion completion = std::move(job.completion);
    std::string scheduleTaskId = job.scheduleTaskId;
    job.alive->store(false);
    if (job.timeoutTimer) {
        job.timeoutTimer->Cancel();
    }
    if (job.sleepTimer) {
        job.sleepTimer->Cancel();
    }
    jobs.erase(found);
    ReportEnd(std::move(completion), std::move(scheduleTaskId), ok, std::move(message));
}

void LuaRuntime::State::ReportEnd(Completion completion, std::string scheduleTaskId, bool ok, std::string message) {
    if (!host.postToUi) {
        return;
    }
    host.postToUi([weakState = weak_from_this(), completion = std::move(completion),
                   scheduleTaskId = std::move(scheduleTaskId), ok, message = std::move(message)] {
        const std::shared_ptr<State> state = weakState.lock();
        if (!state || state->stop.load()) {
            return;
        }
        if (!scheduleTaskId.empty() && state->host.scheduleCompleted) {
            state->host.scheduleCompleted(scheduleTaskId, ok, message);
        }
        if (!ok) {
            Log("[LuaRuntime] Script execution failed");
        }
        if (completion) {
            completion(ok, message);
        }
    });
}

void LuaRuntime::State::CancelJobs() {
    while (!jobs.empty()) {
        Finish(jobs.begin()->first, false, "Lua action cancelled");
    }
}

void LuaRuntime::State::DropJobs() {
    for (auto& [id, job] : jobs) {
        job.alive->store(false);
        if (job.timeoutTimer) {
            job.timeoutTimer->Cancel();
        }
        if (job.sleepTimer) {
            job.sleepTimer->Cancel();
        }
    }
    jobs.clear();
    ready.reset();
}

}  // namespace quorv
