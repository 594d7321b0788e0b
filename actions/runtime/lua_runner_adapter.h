#pragma once
// Puts the action runner behind start-up's Lua runner maker.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/lua_runner.h"
#include "app/runtime/startup_services.h"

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
// an ActionContext, a scheduled task's run, or nothing (the foreground window and cursor are captured).
std::unique_ptr<LuaRunner> MakeLuaRuntimeRunner(std::string workerName, ScheduleManager& schedules,
                                                const RuntimeApiServices& runtimeApi,
                                                const NativeServices& nativeActions,
                                                std::function<void(nlohmann::json)> scheduleRuntime, UiPoster& ui);

// Start-up's maker of the runner: MakeLuaRuntimeRunner on the given manager and services.
class LuaRuntimeRunners final : public LuaRunnerFactory {
public:
    LuaRuntimeRunners(ScheduleManager& schedules, const RuntimeApiServices& runtimeApi,
                      const NativeServices& nativeActions, std::function<void(nlohmann::json)> scheduleRuntime,
                      UiPoster& ui)
        : schedules_(schedules),
          runtimeApi_(runtimeApi),
          nativeActions_(nativeActions),
          scheduleRuntime_(std::move(scheduleRuntime)),
          ui_(ui) {}
    std::unique_ptr<LuaRunner> MakeLuaRunner(const std::string& workerName) override;

private:
    ScheduleManager& schedules_;
    const RuntimeApiServices& runtimeApi_;
    const NativeServices& nativeActions_;
    std::function<void(nlohmann::json)> scheduleRuntime_;
    UiPoster& ui_;
};

// The runtime behind a runner made by MakeLuaRuntimeRunner; null for any other runner.
LuaRuntime* LuaRuntimeOf(LuaRunner* runner);

}  // namespace quorv
