#pragma once
// What the action runner needs from the rest of the program: a way onto the UI thread, the request
// dispatcher and the built-in commands that serve scripts there, the schedule reports and its timers. The program
// uses DefaultScriptHost() with the services start-up owns; tests put in their own pieces.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "actions/native/native_calls.h"
#include "actions/runtime/action_timers.h"
#include "app/context/action_context.h"
#include "app/context/window_system.h"

namespace quorv {

class ScheduleManager;
struct NativeServices;
struct RuntimeApiServices;
class UiPoster;

struct ScriptHost {
    using UiTask = std::function<void()>;
    using ReplyCallback = std::function<void(nlohmann::json reply)>;

    // Posts a task to the UI thread; false when it could not be posted (the task is dropped).
    std::function<bool(UiTask task)> postToUi;

    // Serves a request whose method name holds a ".". Calls the reply callback once, at once or
    // later from any thread. The weak token expires when the runner stops.
    std::function<void(const nlohmann::json& request, std::weak_ptr<int> alive, ReplyCallback reply)> runtimeApi;

    // Runs a built-in call on the UI thread; returns its value or throws an exception whose text
    // becomes the script's error. May refresh the context.
    std::function<NativeValue(const NativeCall& call, ActionContext& context)> nativeActions;

    // A scheduled run has started / ended (UI thread). Either may be empty.
    std::function<void(const std::string& taskId)> scheduleStarted;
    std::function<void(const std::string& taskId, bool ok, const std::string& message)> scheduleCompleted;

    std::shared_ptr<ActionTimers> timers;

    // The system's windows, read when an action's record is built: the window a queued context names,
    // or the foreground window and the cursor when an action comes without one. Never null.
    WindowSystem* windows = &PlatformWindowSystem();
};

// The program's own pieces: requests served by the given runtime API services and native handlers,
// scheduled runs reported to the given manager, whose runtime documents then go to `scheduleRuntime`,
// replies handed to the UI thread through `ui`. All outlive the runner.
ScriptHost DefaultScriptHost(ScheduleManager& schedules, const RuntimeApiServices& runtimeApi,
                             const NativeServices& nativeActions, std::function<void(nlohmann::json)> scheduleRuntime,
                             UiPoster& ui);

}  // namespace quorv
