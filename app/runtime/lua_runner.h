#pragma once
// What start-up, the main window and the input features need of the Lua runner. Start-up owns the
// runner (the Lua runtime's) for the life of the process and hands it by reference.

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

}  // namespace quorv
