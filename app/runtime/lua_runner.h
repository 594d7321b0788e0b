#pragma once
// What start-up, the main window and the input features need of the Lua runner. The Lua runtime
// provides the real runner through AppServices::makeLuaRunner; without one a stand-in only logs.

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
    // Queues one action script with its context (the Lua runtime's action context; empty: the
    // runner captures the foreground window itself). Returns without waiting.
    virtual void RunAction(const std::string& script, const std::any& context) = 0;
};

// The stand-in used when no runner is installed: every call logs and does nothing.
std::unique_ptr<LuaRunner> MakeStandInLuaRunner(std::string workerName);

// The runner start-up made, installed for the life of the main window; null outside it. Installed
// and read on the UI thread only.
LuaRunner* InstalledLuaRunner();
void InstallLuaRunner(LuaRunner* runner);

}  // namespace quorv
