#pragma once
// What start-up, the main window and the input features need of the Lua runner. The Lua runtime
// provides the real runner through StartupServices::luaRunners; without one a stand-in only logs.

#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "app/context/action_context.h"

namespace quorv {

// What an action runs against: nothing (the runner captures the foreground window itself), a
// context a trigger captured, or a context in its JSON form carrying fields of its own (a scheduled
// task's record).
using ActionTarget = std::variant<std::monostate, ActionContext, nlohmann::json>;

class LuaRunner {
public:
    virtual ~LuaRunner() = default;
    // Does nothing when the runner already runs; throws std::runtime_error when its worker cannot start.
    virtual void Start() = 0;
    // Safe to call more than once.
    virtual void Stop() = 0;
    // Queues one action script with what it runs against. Returns without waiting.
    virtual void RunAction(const std::string& script, const ActionTarget& target) = 0;
};

// The stand-in used when no runner is installed: every call logs and does nothing.
std::unique_ptr<LuaRunner> MakeStandInLuaRunner(std::string workerName);

// The link to the runner start-up made: start-up owns it and hands it by reference to the code that
// runs actions; it names the runner for the life of the main window and is null outside it. Set and
// read on the UI thread only.
class LuaRunnerLink {
public:
    LuaRunner* Get() const { return runner_; }
    void Set(LuaRunner* runner) { runner_ = runner; }

private:
    LuaRunner* runner_ = nullptr;
};

}  // namespace quorv
