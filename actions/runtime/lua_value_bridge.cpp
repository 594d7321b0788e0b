// Conversions between JSON values and Lua values, with their limits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "actions/runtime/lua_runtime.h"
#include "actions/runtime/script_coroutine.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"

namespace quorv {

namespace {

constexpr int kMaxDepth = LuaRuntime::ScriptCoroutine::kMaxValueDepth;
constexpr int kStackReserve = LuaRuntime::ScriptCoroutine::kStackReserve;
constexpr int kMaxEntries = LuaRuntime::ScriptCoroutine::kMaxTableEntries;

void CheckRoom(lua_State* state, int depth) {
    if (depth > kMaxDepth) {
        throw std::runtime_error("Lua value nesting exceeds limit");
    }
    if (!lua_checkstack(state, kStackReserve)) {
        throw std::runtime_error("Lua stack limit exceeded");
    }
}

void ChargeBytes(LuaRuntime::ValueBudget& budget, std::size_t length) {
    if (length > budget.bytesLeft) {
        throw std::runtime_error("Lua value exceeds size limit");
    }
    budget.bytesLeft -= length;
}

// Lua's own way of writing a float (as tostring does), without touching the Lua stack.
std::string FloatText(lua_Number number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", static_cast<double>(number));
    std::string text(buffer);
    if (text.find_first_of(".eEni") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

void LuaRuntime::JsonToLua(lua_State* state, const nlohmann::json& value, int depth) {
    CheckRoom(state, depth);
    switch (value.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            lua_pushnil(state);
            return;
        case nlohmann::json::value_t::boolean:
            lua_pushboolean(state, value.get<bool>() ? 1 : 0);
            return;
        case nlohmann::json::value_t::number_integer:
            lua_pushinteger(state, static_cast<lua_Integer>(value.get<std::int64_t>()));
            return;
        case nlohmann::json::value_t::number_unsigned:
            lua_pushinteger(state, static_cast<lua_Integer>(value.get<std::uint64_t>()));
            return;
        case nlohmann::json::value_t::number_float:
            lua_pushnumber(state, static_cast<lua_Number>(value.get<double>()));
            return;
        case nlohmann::json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            lua_pushlstring(state, text.data(), text.size());
            return;
        }
        case nlohmann::json::value_t::array: {
            lua_createtable(state, static_cast<int>(value.size()), 0);
            lua_Integer index = 1;
            for (const auto& element : value) {
                JsonToLua(state, element, depth + 1);
                lua_rawseti(state, -2, index++);
            }
            return;
        }
        case nlohmann::json::value_t::object: {
            lua_createtable(state, 0, static_cast<int>(value.size()));
            for (const auto& [name, member] : value.items()) {
                lua_pushlstring(state, name.data(), name.size());
                JsonToLua(state, member, depth + 1);
                lua_rawset(state, -3);
            }
            return;
        }
        case nlohmann::json::value_t::binary:
            break;
    }
    throw std::runtime_error("Unsupported Lua argument type");
}

nlohmann::json LuaRuntime::LuaToJson(lua_State* state, int depth) {
    ValueBudget budget;
    return LuaToJson(state, depth, budget);
}

nlohmann::json LuaRuntime::LuaToJson(lua_State* state, int depth, ValueBudget& budget) {
    CheckRoom(state, depth);
    // Every value counts, a table reached through several references once per reference: the
    // JSON built holds a copy for each.
    if (budget.nodesLeft == 0) {
        throw std::runtime_error("Lua value exceeds size limit");
    }
    --budget.nodesLeft;
    switch (lua_type(state, -1)) {
        case LUA_TNIL:
            return nullptr;
        case LUA_TBOOLEAN:
            return lua_toboolean(state, -1) != 0;
        case LUA_TNUMBER: {
            if (lua_isinteger(state, -1)) {
                return static_cast<std::int64_t>(lua_tointeger(state, -1));
            }
            const double number = static_cast<double>(lua_tonumber(state, -1));
            if (!std::isfinite(number)) {
                throw std::runtime_error("Lua arguments must contain finite numbers");
            }
            return number;
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            ChargeBytes(budget, length);
            return std::string(text, length);
        }
        case LUA_TTABLE:
            break;
        default:
            throw std::runtime_error("Unsupported Lua argument type");
    }

    // First walk: count the pairs and sort out the keys. A table becomes an array only when its
    // keys are exactly 1..n, and an object only when every key is a string; anything else (holes,
    // keys beyond the end, mixed or other keys) has no faithful JSON form.
    const int table = lua_absindex(state, -1);
    lua_Integer pairs = 0;
    bool allStrings = true;
    bool allIntegers = true;
    lua_Integer largestKey = 0;
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        if (++pairs > kMaxEntries) {
            lua_pop(state, 2);
            throw std::runtime_error("Lua table exceeds limit");
        }
        if (lua_type(state, -2) != LUA_TSTRING) {
            allStrings = false;
        }
        if (lua_isinteger(state, -2) && lua_tointeger(state, -2) >= 1) {
            largestKey = std::max(largestKey, lua_tointeger(state, -2));
        } else {
            allIntegers = false;
        }
        lua_pop(state, 1);
    }

    if (pairs > 0 && allIntegers) {
        if (largestKey != pairs) {
            throw std::runtime_error("Lua object keys must be strings");
        }
        nlohmann::json array = nlohmann::json::array();
        for (lua_Integer index = 1; index <= pairs; ++index) {
            lua_rawgeti(state, table, index);
            try {
                array.push_back(LuaToJson(state, depth + 1, budget));
            } catch (...) {
                lua_pop(state, 1);
                throw;
            }
            lua_pop(state, 1);
        }
        return array;
    }
    if (!allStrings) {
        throw std::runtime_error("Lua object keys must be strings");
    }

    nlohmann::json object = nlohmann::json::object();
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        std::size_t length = 0;
        const char* name = lua_tolstring(state, -2, &length);
        try {
            ChargeBytes(budget, length);
            object[std::string(name, length)] = LuaToJson(state, depth + 1, budget);
        } catch (...) {
            lua_pop(state, 2);
            throw;
        }
        lua_pop(state, 1);
    }
    return object;
}

int LuaRuntime::PushReplyEntry(lua_State* state) {
    const auto* reply = static_cast<const nlohmann::json*>(lua_touserdata(state, 1));
    std::string failure;
    try {
        JsonToLua(state, *reply, 0);
        return 1;
    } catch (const std::exception& error) {
        // Lua's own errors (out of memory) pass through untouched; a conversion limit becomes a
        // Lua error with the limit's text.
        failure = error.what();
    }
    lua_pushlstring(state, failure.data(), failure.size());
    return lua_error(state);
}

std::string LuaRuntime::ErrorText(lua_State* state) {
    switch (lua_type(state, -1)) {
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            return std::string(text, length);
        }
        case LUA_TNUMBER:
            if (lua_isinteger(state, -1)) {
                return std::to_string(static_cast<long long>(lua_tointeger(state, -1)));
            }
            return FloatText(lua_tonumber(state, -1));
        default:
            return "Lua execution failed";
    }
}

}  // namespace quorv
