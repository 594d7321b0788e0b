// The counted pattern functions against Lua's own: the same results and errors for every call,
// and work that stops where the charge says so.
#include "actions/runtime/lua_patterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"
#include "lua_state_closer.h"

namespace quorv {
namespace {

using test::LuaStateCloser;
using StatePtr = std::unique_ptr<lua_State, LuaStateCloser>;

std::uint64_t g_steps = 0;
std::uint64_t g_stepLimit = 0;

void CountSteps(lua_State* state, std::uint32_t steps) {
    g_steps += steps;
    if (g_stepLimit != 0 && g_steps > g_stepLimit) {
        luaL_error(state, "pattern work limit");
    }
}

StatePtr NewState(bool counted) {
    StatePtr state(luaL_newstate());
    luaL_openlibs(state.get());
    if (counted) {
        lua_getglobal(state.get(), "string");
        InstallCountedPatternFunctions(state.get(), &CountSteps);
        lua_pop(state.get(), 1);
    }
    return state;
}

// Runs a chunk and describes everything it returns (or its error) as one text.
std::string Describe(lua_State* state, const std::string& chunk) {
    const int top = lua_gettop(state);
    if (luaL_dostring(state, chunk.c_str()) != LUA_OK) {
        std::string error = std::string("error: ") + lua_tostring(state, -1);
        lua_settop(state, top);
        return error;
    }
    std::string text;
    for (int i = top + 1; i <= lua_gettop(state); ++i) {
        text += luaL_typename(state, i);
        text += ":";
        if (lua_type(state, i) == LUA_TSTRING || lua_type(state, i) == LUA_TNUMBER) {
            text += lua_tostring(state, i);
        } else if (lua_type(state, i) == LUA_TBOOLEAN) {
            text += lua_toboolean(state, i) != 0 ? "true" : "false";
        }
        text += "|";
    }
    lua_settop(state, top);
    return text;
}

TEST(CountedPatternsTest, BehaveLikeLuasOwnFunctions) {
    const char* const calls[] = {
        "return string.find('hello world', 'o w')",
        "return string.find('hello world', 'l+')",
        "return string.find('hello', 'l', 1, true)",
        "return string.find('a.b', '.', 1, true)",
        "return string.find('a+b', '+', 1, true)",
        "return string.find('abc', '', 10)",
        "return string.find('abc', '', 4)",
        "return string.find('abc', 'c', -1)",
        "return string.find('abc', 'a', -10)",
        "return string.find('abc', 'x')",
        "return string.find('key = value', '(%w+)%s*=%s*(%w+)')",
        "return string.find('  trim  ', '^%s*(.-)%s*$')",
        "return string.find('THE (quick) fox', '%((%a+)%)')",
        "return string.find('f(a(b)c)d', '%b()')",
        "return string.find('THE (quick) fox', '%f[%a]%a+', 5)",
        "return string.find('hello', '()ll()')",
        "return string.find('abcabc', '(abc)%1')",
        "return string.find('a\\0b', '%z')",
        "return string.find('a\\0b', '\\0')",
        "return string.find('a]b', '[]]')",
        "return string.find('a^b', '[%^]')",
        "return string.find('a-b', '[a-]')",
        "return string.find('x', '[^%a]')",
        "return string.find('$x', '$x')",
        "return string.find('x$', 'x$')",
        "return string.find('aaa', 'a-$')",
        "return string.find('aaab', 'a*b')",
        "return string.find('b', 'a?b')",
        "return string.find('x', '[a-')",
        "return string.find('x', '%')",
        "return string.find('x', '(')",
        "return string.find('x', ')')",
        "return string.find('x', '%1')",
        "return string.find('x', '%b')",
        "return string.find('x', '%fx')",
        "return string.find('x', '%g')",
        "return string.find('abc', '^b')",
        "return string.find('abc', '^a')",
        "return string.match('2024-06-10', '(%d+)-(%d+)-(%d+)')",
        "return string.match('hello', '.-(l+)(.*)')",
        "return string.match('hello', 'xyz')",
        "return string.match('hello', '()', 3)",
        "return string.match('  x', '^%s*$')",
        "return string.match(string.rep('(', 40) .. 'x', string.rep('%(', 40) .. '(x)')",
        "return string.match('x', string.rep('()', 33))",
        "return string.match('[[x]]', '%[(%b[])%]')",
        "return string.match('UPPER lower', '%u+ %l+')",
        "return string.match('a,b;c', '[%p]')",
        "return string.match('tab\\there', '%c')",
        "return string.match('0x1F', '%x+', 3)",
        "return string.match('hello', '(h)(e)(l)(l)(o)')",
        "return string.match('ab', '(a)(b)%2%1')",
        "return string.gsub('hello world', 'o', '0')",
        "return string.gsub('hello world', '(%w+)', '<%1>')",
        "return string.gsub('hello world', '%w+', '%0 %0', 1)",
        "return string.gsub('hello', '', '-')",
        "return string.gsub('abc', '%w', '%%')",
        "return string.gsub('abc', '%w', '%2')",
        "return string.gsub('abc', '%w', '%')",
        "return string.gsub('abc', '%w', '%x')",
        "return string.gsub('abc', '()', '%1')",
        "return string.gsub('abc', 'b', {b = 'B'})",
        "return string.gsub('abc', '%w', {a = 1, b = false})",
        "return string.gsub('abc', '%w', function(c) if c == 'b' then return nil end return c:upper() end)",
        "return string.gsub('abc', '%w', function(c) return {} end)",
        "return string.gsub('abc', '%w', 5)",
        "return string.gsub('abc', '%w', true)",
        "return string.gsub('abc', '^%w', 'X')",
        "return string.gsub('abc', '%w', 'X', 0)",
        "return string.gsub('abc', '%w', 'X', -1)",
        "return string.gsub('a b c', '%s*', '_')",
        "return string.gsub('x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1')",
        "local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
        "return table.concat(t, ';')",
        "local t = {} for w in string.gmatch('one two  three', '%a+') do t[#t + 1] = w end return table.concat(t, ',')",
        "local t = {} for w in string.gmatch('abc', '') do t[#t + 1] = '.' end return #t",
        "local t = {} for w in string.gmatch('hello', 'l', 4) do t[#t + 1] = w end return #t",
        "local t = {} for w in string.gmatch('hello', 'l', 10) do t[#t + 1] = w end return #t",
        "local t = {} for p in string.gmatch('abc', '()') do t[#t + 1] = p end return table.concat(t, ',')",
        "local t = {} for w in string.gmatch('^a^a', '^a') do t[#t + 1] = w end return #t",
        "return ('method call'):find('call')",
        "return ('%d'):gsub('%%', '%%%%')",
    };
    const StatePtr reference = NewState(false);
    const StatePtr counted = NewState(true);
    g_stepLimit = 0;
    for (const char* call : calls) {
        EXPECT_EQ(Describe(counted.get(), call), Describe(reference.get(), call)) << call;
    }
}

TEST(CountedPatternsTest, WorkIsChargedAndTheChargeCanEndIt) {
    const StatePtr counted = NewState(true);
    struct Case {
        const char* chunk;
    };
    // Each would take Lua's own functions minutes to hours.
    const Case stalls[] = {
        {"return string.find(string.rep('a', 200000), '.-.-b')"},
        {"return string.match(string.rep('a', 200000), '(.*)(.*)(.*)b')"},
        {"return string.gsub(string.rep('a', 200000), 'a*a*a*b', '')"},
        {"for w in string.gmatch(string.rep('a', 200000), '.-.-b') do end"},
        {"return string.find(string.rep('a', 4000000), string.rep('a', 2000000) .. 'b', 1, true)"},
        {"return string.find(string.rep('(', 200000), '%b()')"},
    };
    for (const Case& c : stalls) {
        g_steps = 0;
        g_stepLimit = 5'000'000;
        EXPECT_NE(Describe(counted.get(), c.chunk).find("pattern work limit"), std::string::npos) << c.chunk;
        EXPECT_LT(g_steps, g_stepLimit + 10'000) << c.chunk;
    }
    // Ordinary work on a large text is charged about once per byte.
    g_steps = 0;
    g_stepLimit = 0;
    EXPECT_EQ(Describe(counted.get(), "return (string.gsub(string.rep('ab ', 100000), '%s+', '_'))").size(), 300008u);
    EXPECT_GT(g_steps, 300'000u);
    EXPECT_LT(g_steps, 3'000'000u);
}

}  // namespace
}  // namespace quorv
