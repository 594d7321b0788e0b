// The Lua runner start-up makes: the action runner behind the runner interface.
#include "actions/runtime/lua_runner_adapter.h"

#include <gtest/gtest.h>

#include "actions/native/native_services.h"
#include "actions/runtime/lua_runtime.h"
#include "actions/runtime/runtime_api_services.h"
#include "actions/schedule/schedule_manager.h"
#include "app/runtime/ui_dispatch.h"

namespace quorv {
namespace {

TEST(LuaRunnerAdapterTest, MakesARunnerBackedByTheRuntime) {
    ScheduleManager schedules({[] { return nlohmann::json::object(); }});
    RuntimeApiServices runtimeApi;
    NativeServices nativeActions;
    UiDispatcher ui;  // no main window attached: replies reach no UI thread

    std::unique_ptr<LuaRunner> runner = MakeLuaRuntimeRunner("Lua", schedules, runtimeApi, nativeActions, nullptr, ui);
    ASSERT_NE(runner, nullptr);
    EXPECT_NE(LuaRuntimeOf(runner.get()), nullptr);
    runner->Start();
    runner->Start();
    runner->RunAction("return 1", ActionTarget{ActionContext{}});
    runner->RunAction("return 1", ActionTarget{ScheduledRun{ActionContext{}, "t1"}});
    runner->Stop();
    runner->Stop();
}

}  // namespace
}  // namespace quorv
