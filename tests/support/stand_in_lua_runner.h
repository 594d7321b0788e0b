#pragma once
// A Lua runner for tests that need one but run no script: it counts what it is asked and runs nothing.

#include <string>
#include <vector>

#include "app/runtime/lua_runner.h"

namespace quorv::test_support {

class StandInLuaRunner : public LuaRunner {
public:
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    void RunAction(const std::string& script, const ActionTarget&) override { scripts.push_back(script); }

    int starts = 0;
    int stops = 0;
    std::vector<std::string> scripts;
};

}  // namespace quorv::test_support
