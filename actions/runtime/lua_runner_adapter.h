#pragma once
// The action runner behind the Lua runner interface start-up hands out.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/lua_runner.h"

namespace quorv {

class LuaRuntime;
class ScheduleManager;
struct NativeServices;
struct RuntimeApiServices;
class UiPoster;

// Makes the runner for start-up: a LuaRuntime on a worker of that name (made by Start), with the program's
// script host serving requests through the given runtime API services and native handlers and reporting
// scheduled runs to the given manager, whose runtime documents go to `scheduleRuntime`. Making it only
// stores the references (nothing is called before a script runs), so the services may still be under
// construction then; all outlive the runner. RunAction accepts an ActionContext, a scheduled task's run, or nothing
// (the foreground window and cursor are captured).
std::unique_ptr<LuaRunner> MakeLuaRuntimeRunner(std::string workerName, ScheduleManager& schedules,
                                                const RuntimeApiServices& runtimeApi,
                                                const NativeServices& nativeActions,
                                                std::function<void(nlohmann::json)> scheduleRuntime, UiPoster& ui);

// The runtime behind a runner made by MakeLuaRuntimeRunner; null for any other runner.
LuaRuntime* LuaRuntimeOf(LuaRunner* runner);

}  // namespace quorv
