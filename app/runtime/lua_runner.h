#pragma once
// What start-up, the main window and the input features need of the Lua runner. The Lua runtime
// provides the real runner through StartupServices::luaRunners; without one a stand-in only logs.

#include <memory>
#include <string>
#include <variant>

#include "app/context/action_context.h"

namespace quorv {

// A scheduled task's run: the context captured when it fell due and the task it reports to.
struct ScheduledRun {
    ActionContext context;
    std::string taskId;
};

// What an action runs against: nothing (the runner captures the foreground window itself), a
// context a trigger captured, or a scheduled task's run.
using ActionTarget = std::variant<std::monostate, ActionContext, ScheduledRun>;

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
