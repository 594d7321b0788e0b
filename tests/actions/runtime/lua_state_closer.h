#pragma once
// Closes a Lua state held by a std::unique_ptr.

#include "lua/lua.h"

namespace quorv::test {

struct LuaStateCloser {
    void operator()(lua_State* state) const { lua_close(state); }
};

}  // namespace quorv::test
