// JSON <-> Lua conversions with their limits, and the compile-only script check.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "actions/runtime/lua_runtime.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"
#include "lua_state_closer.h"

namespace quorv {
namespace {

using nlohmann::json;

using test::LuaStateCloser;

class LuaValueBridgeTest : public ::testing::Test {
protected:
    LuaValueBridgeTest() : state_(luaL_newstate()) { luaL_openlibs(state_.get()); }

    // Evaluates a Lua expression and converts its value; the error text when conversion fails.
    json Convert(const std::string& expression) {
        lua_State* L = state_.get();
        const int top = lua_gettop(L);
        if (luaL_dostring(L, ("return " + expression).c_str()) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_settop(L, top);
            return "<lua error>";
        }
        json result;
        try {
            result = LuaRuntime::LuaToJson(L, 0);
        } catch (const std::runtime_error& error) {
            result = std::string("error: ") + error.what();
        }
        EXPECT_EQ(lua_gettop(L), top + 1) << "stack changed for " << expression;
        lua_settop(L, top);
        return result;
    }

    // Pushes a JSON value and lets Lua describe it with a check expression over `v`.
    bool PushAndCheck(const json& value, const std::string& check) {
        lua_State* L = state_.get();
        LuaRuntime::JsonToLua(L, value, 0);
        lua_setglobal(L, "v");
        if (luaL_dostring(L, ("return " + check).c_str()) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_pop(L, 1);
            return false;
        }
        const bool ok = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return ok;
    }

    std::unique_ptr<lua_State, LuaStateCloser> state_;
};

// A table nested `levels` deep below the top value: {{...{1}...}}.
std::string Nested(int levels) {
    std::string text = "1";
    for (int i = 0; i < levels; ++i) {
        text = "{" + text + "}";
    }
    return text;
}

TEST_F(LuaValueBridgeTest, LuaValuesToJson) {
    struct Case {
        std::string expression;
        json expected;
    };
    const Case cases[] = {
        {"nil", nullptr},
        {"true", true},
        {"2", 2},
        {"1.5", 1.5},
        {"2.0", 2.0},
        {"'text'", "text"},
        {"'a\\0b'", std::string("a\0b", 3)},
        {"{1, 2, 3}", json::array({1, 2, 3})},
        {"{}", json::object()},
        {"{x = 1}", {{"x", 1}}},
        {"{list = {true, 'b'}, n = {m = -1}}", {{"list", {true, "b"}}, {"n", {{"m", -1}}}}},
        {"{1, nil, 3}", "error: Lua object keys must be strings"},
        {"{[1] = 'a', name = 'b'}", "error: Lua object keys must be strings"},
        {"{[2] = 'a'}", "error: Lua object keys must be strings"},
        {"{[1.5] = 'a'}", "error: Lua object keys must be strings"},
        {"0/0", "error: Lua arguments must contain finite numbers"},
        {"{math.huge}", "error: Lua arguments must contain finite numbers"},
        {"print", "error: Unsupported Lua argument type"},
        {"{coroutine.create(function() end)}", "error: Unsupported Lua argument type"},
        {"setmetatable({}, {__index = function() return 1 end})", json::object()},
        // Only keys 1..n make an array: a hole or a key past the end has no faithful form.
        {"(function() local t = {1, 2, nil, 4} t[1000000] = 5 return t end)()",
         "error: Lua object keys must be strings"},
        {"{1, 2, 3, [5] = 5}", "error: Lua object keys must be strings"},
        {"{[0] = 'a', 'b'}", "error: Lua object keys must be strings"},
        {"{[-1] = 'a'}", "error: Lua object keys must be strings"},
        {"{[2] = 'b', [1] = 'a'}", json::array({"a", "b"})},
        {"{[1.0] = 'a'}", json::array({"a"})},
        {"{['1'] = 'a'}", {{"1", "a"}}},
    };
    for (const Case& c : cases) {
        const json converted = Convert(c.expression);
        EXPECT_EQ(converted, c.expected) << c.expression;
        if (c.expected.is_number()) {
            EXPECT_EQ(converted.is_number_float(), c.expected.is_number_float()) << c.expression;
        }
    }
}

TEST_F(LuaValueBridgeTest, TableSizeAndDepthLimits) {
    EXPECT_EQ(Convert("(function() local t = {} for i = 1, 10000 do t[i] = i end return t end)()").size(), 10000u);
    EXPECT_EQ(Convert("(function() local t = {} for i = 1, 10000 do t['k' .. i] = i end return t end)()").size(),
              10000u);
    EXPECT_EQ(Convert("(function() local t = {} for i = 1, 10001 do t[i] = i end return t end)()"),
              "error: Lua table exceeds limit");
    EXPECT_EQ(Convert("(function() local t = {} for i = 1, 10001 do t['k' .. i] = i end return t end)()"),
              "error: Lua table exceeds limit");

    // The top value is level 0: values down to level 24 convert, a value at level 25 does not.
    EXPECT_TRUE(Convert(Nested(24)).is_array());
    EXPECT_EQ(Convert(Nested(25)), "error: Lua value nesting exceeds limit");
}

TEST_F(LuaValueBridgeTest, SharedTablesCountOncePerReference) {
    // 100 references to one table of 999 numbers: 100,101 values once written out.
    EXPECT_EQ(Convert("(function() local s = {} for i = 1, 999 do s[i] = i end "
                      "local t = {} for i = 1, 100 do t[i] = s end return t end)()"),
              "error: Lua value exceeds size limit");
    EXPECT_EQ(Convert("(function() local s = {} for i = 1, 998 do s[i] = i end "
                      "local t = {} for i = 1, 100 do t[i] = s end return t end)()")
                  .size(),
              100u);
    // Strings and keys count by their bytes: 16 MiB in all.
    EXPECT_EQ(Convert("(function() local s = string.rep('x', 1 << 20) local t = {} "
                      "for i = 1, 17 do t[i] = s end return t end)()"),
              "error: Lua value exceeds size limit");
    EXPECT_EQ(Convert("{[string.rep('k', 17 << 20)] = 1}"), "error: Lua value exceeds size limit");
    EXPECT_EQ(Convert("(function() local s = string.rep('x', 1 << 20) local t = {} "
                      "for i = 1, 15 do t[i] = s end return t end)()")
                  .size(),
              15u);
}

TEST_F(LuaValueBridgeTest, JsonValuesToLua) {
    EXPECT_TRUE(PushAndCheck(nullptr, "v == nil"));
    EXPECT_TRUE(PushAndCheck(2, "math.type(v) == 'integer' and v == 2"));
    EXPECT_TRUE(PushAndCheck(2.0, "math.type(v) == 'float' and v == 2"));
    EXPECT_TRUE(PushAndCheck(json::array({"a", false}), "v[1] == 'a' and v[2] == false and #v == 2"));
    EXPECT_TRUE(PushAndCheck(json::array(), "next(v) == nil"));
    EXPECT_TRUE(PushAndCheck(json::object(), "next(v) == nil"));
    EXPECT_TRUE(PushAndCheck({{"ok", true}, {"value", {{"x", 1}}}}, "v.ok and v.value.x == 1"));
    EXPECT_TRUE(PushAndCheck(std::uint64_t{0xFFFFFFFFFFFFFFFFull}, "v == -1"));

    json deep = 1;
    for (int i = 0; i < 24; ++i) {
        deep = json::array({deep});
    }
    EXPECT_TRUE(PushAndCheck(deep, "type(v) == 'table'"));
    EXPECT_THROW(LuaRuntime::JsonToLua(state_.get(), json::array({deep}), 0), std::runtime_error);
}

TEST(ValidateScriptTest, ReportsSyntaxErrorsWithTheActionsLine) {
    EXPECT_EQ(LuaRuntime::ValidateScript("return 1"), "");
    EXPECT_EQ(LuaRuntime::ValidateScript("while true do end"), "");
    EXPECT_EQ(LuaRuntime::ValidateScript("x ="), "action:1: unexpected symbol near <eof>");
    EXPECT_EQ(LuaRuntime::ValidateScript("local a = 1\nif a then"), "action:2: 'end' expected near <eof>");
    EXPECT_EQ(LuaRuntime::ValidateScript(std::string("\x1bLua", 4)), "attempt to load a binary chunk (mode is 't')");
}

}  // namespace
}  // namespace quorv
