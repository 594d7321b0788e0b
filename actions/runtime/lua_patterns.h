#pragma once
// The string library's pattern functions (find, match, gmatch, gsub) with the work they do
// counted. Lua's own versions run inside one C call that no instruction count can interrupt, so a
// pattern like ".-.-b" over a long text could hold the runner for hours; these behave the same for
// every pattern but report their steps as they go, and the report may end the call with a Lua error.

#include <cstdint>

struct lua_State;

namespace quorv {

// Called every few thousand steps with the steps done since the last call; raises a Lua error to
// end the work.
using PatternWorkCharge = void (*)(lua_State* state, std::uint32_t steps);

// Replaces find, match, gmatch and gsub of the string table on the top of the stack.
void InstallCountedPatternFunctions(lua_State* state, PatternWorkCharge charge);

}  // namespace quorv
