#include "actions/runtime/lua_runner_adapter.h"

#include <variant>

#include <nlohmann/json.hpp>

#include "actions/runtime/lua_runtime.h"
#include "actions/runtime/script_host.h"
#include "app/context/action_context.h"

namespace quorv {

namespace {

class LuaRuntimeRunner final : public LuaRunner {
public:
    LuaRuntimeRunner(std::string workerName, ScriptHost host) : runtime_(std::move(workerName), std::move(host)) {}

    void Start() override { runtime_.Start(); }
    void Stop() override { runtime_.Stop(); }

    void RunAction(const std::string& script, const ActionTarget& target) override {
        if (const auto* record = std::get_if<ActionContext>(&target)) {
            runtime_.RunAction(script, record, nullptr);
        } else if (const auto* scheduled = std::get_if<ScheduledRun>(&target)) {
            runtime_.RunScheduledAction(script, scheduled->context, scheduled->taskId, nullptr);
        } else {
            runtime_.RunAction(script, nullptr, nullptr);
        }
    }

    LuaRuntime& Runtime() { return runtime_; }

private:
    LuaRuntime runtime_;
};

}  // namespace

std::unique_ptr<LuaRunner> MakeLuaRuntimeRunner(std::string workerName, ScheduleManager& schedules,
                                                const RuntimeApiServices& runtimeApi,
                                                const NativeServices& nativeActions,
                                                std::function<void(nlohmann::json)> scheduleRuntime, UiPoster& ui) {
    return std::make_unique<LuaRuntimeRunner>(
        std::move(workerName), DefaultScriptHost(schedules, runtimeApi, nativeActions, std::move(scheduleRuntime), ui));
}

LuaRuntime* LuaRuntimeOf(LuaRunner* runner) {
    auto* ours = dynamic_cast<LuaRuntimeRunner*>(runner);
    return ours != nullptr ? &ours->Runtime() : nullptr;
}

}  // namespace quorv
