#pragma once
// What start-up and the main window need of the Lua runner. The scripting part provides the real
// runner through AppServices::makeLuaRunner; until then a stand-in only logs.

#include <any>
#include <memory>
#include <string>

namespace quorv {

class LuaRunner {
public:
    virtual ~LuaRunner() = default;
    // Does nothing when the runner already runs; throws std::runtime_error when its worker cannot start.
    virtual void Start() = 0;
    // Safe to call more than once.
    virtual void Stop() = 0;
    // Queues one action script with its context (the scripting part's action context; empty: the
    // runner captures the foreground window itself). Returns without waiting.
    virtual void RunAction(const std::string& script, const std::any& context) = 0;
};

// The stand-in used while the scripting part is not built: every call logs and does nothing.
std::unique_ptr<LuaRunner> MakeNotBuiltLuaRunner(std::string workerName);

}  // namespace quorv
