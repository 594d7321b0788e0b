// The program's pieces for the action runner.
#include "actions/runtime/script_host.h"

#include "actions/native/native_actions.h"
#include "actions/schedule/schedule_manager.h"
#include "actions/schedule/schedule_runtime_delivery.h"
#include "app/runtime/ui_dispatch.h"

namespace quorv {

ScriptHost DefaultScriptHost() {
    ScriptHost host;
    host.postToUi = [](ScriptHost::UiTask task) { return PostToUi(std::move(task)); };
    // The runtime API is not part of the program yet: every request with a dot in its name gets
    // its answer for a method it does not serve.
    host.runtimeApi = [](const nlohmann::json&, std::weak_ptr<int>, ScriptHost::ReplyCallback reply) {
        reply({{"ok", false}, {"error", "unsupported_method"}});
    };
    host.nativeActions = [](const std::string& method, const nlohmann::json& args, ActionContext& context) {
        return NativeActions::Dispatch(method, args, context);
    };
    host.scheduleStarted = [](const std::string& taskId) {
        ScheduleManager::Instance().MarkTaskStarted(taskId, &PostScheduleRuntime);
    };
    host.scheduleCompleted = [](const std::string& taskId, bool ok, const std::string& message) {
        ScheduleManager::Instance().CompleteTask(taskId, ok, message, &PostScheduleRuntime);
    };
    host.timers = MakeSteadyActionTimers();
    return host;
}

}  // namespace quorv
