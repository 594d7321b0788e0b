// Fuzzes the Lua value bridge both ways. The input's first byte picks the direction: JSON text to
// Lua and back (the second trip must give what the first gave), or a small program of stack
// operations that builds Lua tables (holes, mixed keys, shared and cyclic references) which are
// then converted to JSON, where every refusal is an exception and never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "actions/runtime/lua_runtime.h"
#include "app/util/json_file.h"
#include "fuzz/fuzz_support.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"

namespace {

using nlohmann::json;

using fuzz_support::Check;

struct LuaStateCloser {
    void operator()(lua_State* state) const { lua_close(state); }
};

int PushJson(lua_State* state) {
    const auto* value = static_cast<const json*>(lua_touserdata(state, 1));
    std::string failure;
    try {
        quorv::LuaRuntime::JsonToLua(state, *value, 0);
        return 1;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    lua_pushlstring(state, failure.data(), failure.size());
    return lua_error(state);
}

// JSON -> Lua in a protected call; false when Lua refused it.
bool ToLua(lua_State* state, const json& value) {
    lua_pushcfunction(state, &PushJson);
    lua_pushlightuserdata(state, const_cast<json*>(&value));
    if (lua_pcall(state, 1, 1, 0) != LUA_OK) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

std::optional<json> ToJson(lua_State* state) {
    const int top = lua_gettop(state);
    try {
        json value = quorv::LuaRuntime::LuaToJson(state, 0);
        Check(lua_gettop(state) == top);
        return value;
    } catch (const std::runtime_error&) {
        Check(lua_gettop(state) == top);
        return std::nullopt;
    }
}

void RoundTrip(lua_State* state, std::string_view text) {
    const json parsed = quorv::ParseJsonText(text);
    if (parsed.is_discarded() || !ToLua(state, parsed))
        return;
    const std::optional<json> first = ToJson(state);
    lua_pop(state, 1);
    if (!first)
        return;
    Check(ToLua(state, *first));
    const std::optional<json> second = ToJson(state);
    lua_pop(state, 1);
    Check(second && *second == *first);
}

// Stack operations, one per byte; the value left on top is converted.
void Build(lua_State* state, std::string_view program) {
    lua_settop(state, 0);
    lua_newtable(state);
    for (std::size_t i = 0; i + 1 < program.size() && lua_gettop(state) < 40; i += 2) {
        const unsigned char op = static_cast<unsigned char>(program[i]) % 9;
        const unsigned char arg = static_cast<unsigned char>(program[i + 1]);
        const int top = lua_gettop(state);
        switch (op) {
            case 0:
                lua_newtable(state);
                break;
            case 1:
                lua_pushinteger(state, static_cast<lua_Integer>(arg) - 8);
                break;
            case 2:
                lua_pushlstring(state, &program[i + 1], 1);
                break;
            case 3:
                lua_pushnumber(state, arg / 4.0);
                break;
            case 4:
                lua_pushboolean(state, arg & 1);
                break;
            case 5:  // t[arg % 8 + 1] = value on top (the table below it)
                if (top >= 2 && lua_istable(state, -2)) {
                    lua_rawseti(state, -2, arg % 8 + 1);
                }
                break;
            case 6:  // t[key] = value: key and value on top of the table
                if (top >= 3 && lua_istable(state, -3) && !lua_isnil(state, -2)) {
                    lua_rawset(state, -3);
                }
                break;
            case 7:  // another reference to a value further down (shared or cyclic)
                if (top >= 1) {
                    lua_pushvalue(state, 1 + arg % top);
                }
                break;
            default:
                lua_pop(state, top > 1 ? 1 : 0);
                break;
        }
    }
    if (lua_gettop(state) == 0)
        return;
    const std::optional<json> converted = ToJson(state);
    if (converted)
        Check(!converted->is_discarded());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<lua_State, LuaStateCloser> state(luaL_newstate());
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        RoundTrip(state.get(), rest);
    } else {
        Build(state.get(), rest);
    }
    lua_settop(state.get(), 0);
    lua_gc(state.get(), LUA_GCCOLLECT);
    return 0;
}
