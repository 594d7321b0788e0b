// The program's pieces for the action runner.
#include "actions/runtime/script_host.h"

#include "actions/native/native_actions.h"
#include "actions/runtime/runtime_api.h"
#include "actions/schedule/schedule_manager.h"
#include "app/runtime/ui_poster.h"

namespace quorv {

ScriptHost DefaultScriptHost(ScheduleManager& schedules, const RuntimeApiServices& runtimeApi,
                             const NativeServices& nativeActions, std::function<void(nlohmann::json)> scheduleRuntime,
                             UiPoster& ui) {
    ScriptHost host;
    host.postToUi = [&ui](ScriptHost::UiTask task) { return ui.PostToUi(std::move(task)); };
    host.runtimeApi = [&runtimeApi](const nlohmann::json& request, std::weak_ptr<int> alive,
                                    ScriptHost::ReplyCallback reply) {
        RuntimeApi::Dispatch(request, std::move(alive), std::move(reply), runtimeApi);
    };
    host.nativeActions = [&nativeActions](const NativeCall& call, ActionContext& context) {
        return NativeActions::Run(call, context, nativeActions);
    };
    host.timers = MakeSteadyActionTimers();
    host.scheduleStarted = [&schedules, scheduleRuntime](const std::string& taskId) {
        schedules.MarkTaskStarted(taskId, scheduleRuntime);
    };
    host.scheduleCompleted = [&schedules, scheduleRuntime](const std::string& taskId, bool ok,
                                                           const std::string& message) {
        schedules.CompleteTask(taskId, ok, message, scheduleRuntime);
    };
    return host;
}

}  // namespace quorv
