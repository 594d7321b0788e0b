#pragma once
// Puts the action runner behind start-up's Lua runner seam.

#include <memory>
#include <string>

#include "app/runtime/app_services.h"
#include "app/runtime/lua_runner.h"

namespace quorv {

class LuaRuntime;

// Makes the runner for start-up: a LuaRuntime on a worker of that name. RunAction accepts an
// ActionContext, a queued context in its JSON form (nlohmann::json), or nothing (the foreground
// window and cursor are captured).
std::unique_ptr<LuaRunner> MakeLuaRuntimeRunner(std::string workerName);

// Fills AppServices::makeLuaRunner with MakeLuaRuntimeRunner.
void FillLuaRunnerSeam(AppServices& services);

// The runtime behind a runner made by MakeLuaRuntimeRunner; null for any other runner.
LuaRuntime* LuaRuntimeOf(LuaRunner* runner);

}  // namespace quorv
