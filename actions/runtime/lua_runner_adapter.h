#pragma once
// Puts the action runner behind start-up's Lua runner seam.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runtime/app_services.h"
#include "app/runtime/lua_runner.h"

namespace quorv {

class LuaRuntime;
class ScheduleManager;
struct NativeServices;
struct RuntimeApiServices;
class UiPoster;

// Makes the runner for start-up: a LuaRuntime on a worker of that name, with the program's script
// host serving requests through the given runtime API services and native handlers and reporting
// scheduled runs to the given manager (all outlive the runner), whose runtime documents go to
// `scheduleRuntime`. RunAction accepts
// an ActionContext, a queued context in its JSON form (nlohmann::json), or nothing (the foreground
// window and cursor are captured).
std::unique_ptr<LuaRunner> MakeLuaRuntimeRunner(std::string workerName, ScheduleManager& schedules,
                                                const RuntimeApiServices& runtimeApi,
                                                const NativeServices& nativeActions,
                                                std::function<void(nlohmann::json)> scheduleRuntime, UiPoster& ui);

// Fills AppServices::makeLuaRunner with MakeLuaRuntimeRunner on the given manager and services.
void FillLuaRunnerSeam(AppServices& services, ScheduleManager& schedules, const RuntimeApiServices& runtimeApi,
                       const NativeServices& nativeActions, std::function<void(nlohmann::json)> scheduleRuntime,
                       UiPoster& ui);

// The runtime behind a runner made by MakeLuaRuntimeRunner; null for any other runner.
LuaRuntime* LuaRuntimeOf(LuaRunner* runner);

}  // namespace quorv
