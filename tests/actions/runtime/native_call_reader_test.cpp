// Reading a built-in call's typed arguments from Lua values: types, ranges, absent and extra values.
#include "actions/runtime/native_call_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "actions/support/script_host_fakes.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"
#include "lua_state_closer.h"

namespace quorv {
namespace {

class NativeCallReaderTest : public ::testing::Test {
protected:
    NativeCallReaderTest() : state_(luaL_newstate()) { luaL_openlibs(state_.get()); }

    // Evaluates a Lua value list (the method name, then the arguments) and reads the call: its
    // request form, or "error: " and the text.
    std::string Read(const std::string& values) {
        lua_State* L = state_.get();
        lua_settop(L, 0);
        if (luaL_dostring(L, ("return " + values).c_str()) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(L, -1);
            return "<lua error>";
        }
        const int top = lua_gettop(L);
        std::string result;
        try {
            result = testing::NativeCallRequest(ReadNativeCall(L, lua_tostring(L, 1), 2)).dump();
        } catch (const std::runtime_error& error) {
            result = std::string("error: ") + error.what();
        }
        EXPECT_EQ(lua_gettop(L), top) << "stack changed for " << values;
        return result;
    }

    std::unique_ptr<lua_State, test::LuaStateCloser> state_;
};

TEST_F(NativeCallReaderTest, ReadsEachCallOrNamesTheWrongArgument) {
    struct Case {
        const char* values;
        const char* read;
    };
    const Case cases[] = {
        // Texts are Lua strings only; a number is not turned into one.
        {R"("send_keys", "Ctrl+C")", R"({"args":["Ctrl+C"],"method":"send_keys"})"},
        {R"("send_keys", 5)", "error: Invalid native call send_keys: argument 1 must be a string"},
        {R"("send_keys")", "error: Invalid native call send_keys: argument 1 must be a string"},
        {R"("send_keys", "a", "b")", "error: Invalid native call send_keys: argument 2 is one too many"},
        {R"("send_keys", "a", nil, nil)", R"({"args":["a"],"method":"send_keys"})"},
        {R"("get_clipboard")", R"({"args":{},"method":"get_clipboard"})"},
        {R"("get_clipboard", false)", "error: Invalid native call get_clipboard: argument 1 is one too many"},
        // Booleans are Lua booleans only.
        {R"("open", "x", "", true, false)", R"({"args":["x","",{"admin":true,"hide":false}],"method":"open"})"},
        {R"("open", "x", "", 1, false)", "error: Invalid native call open: argument 3 must be a boolean"},
        {R"("open", "x", "", true)", "error: Invalid native call open: argument 4 must be a boolean"},
        // Integers: never a float, not even a whole one; each field's own range.
        {R"("mouse_move", -2147483648, 2147483647)", R"({"args":[-2147483648,2147483647],"method":"mouse_move"})"},
        {R"("mouse_move", 1.0, 2)", "error: Invalid native call mouse_move: argument 1 must be an integer"},
        {R"("mouse_move", 1, 2147483648)", "error: Invalid native call mouse_move: argument 2 is out of range"},
        {R"("mouse_move", 1, "2")", "error: Invalid native call mouse_move: argument 2 must be an integer"},
        {R"("adjust_brightness", -2147483649)",
         "error: Invalid native call adjust_brightness: argument 1 is out of range"},
        {R"("show_tips", "t", 3000.5, "center")",
         "error: Invalid native call show_tips: argument 2 must be an integer"},
        {R"("post_window_message", math.maxinteger, 4294967295, 0, math.mininteger)",
         R"({"args":[{"lparam":-9223372036854775808,"message_id":4294967295,"window_handle":9223372036854775807,"wparam":0}],"method":"post_window_message"})"},
        {R"("post_window_message", 5, 4294967296, 0, 0)",
         "error: Invalid native call post_window_message: argument 2 is out of range"},
        {R"("post_window_message", 5, 16, -1, 0)",
         "error: Invalid native call post_window_message: argument 3 is out of range"},
        // Optional trailing arguments: nil or absent, else of their type.
        {R"("window_command", "close", 5)",
         R"({"args":[{"command":"close","window_handle":5}],"method":"window_command"})"},
        {R"("window_command", "setTopmost", 5, false)",
         R"({"args":[{"command":"setTopmost","value":false,"window_handle":5}],"method":"window_command"})"},
        {R"("window_command", "setTopmost", 5, "true")",
         "error: Invalid native call window_command: argument 3 must be a boolean"},
        {R"("window_command", "close", -1)", "error: Invalid native call window_command: argument 2 is out of range"},
        {R"("internal", "excludeApp", nil)", R"({"args":["excludeApp"],"method":"internal"})"},
        {R"("internal", "setTheme", "dark")", R"({"args":["setTheme","dark"],"method":"internal"})"},
        {R"("internal", "pageScroll", 5)", "error: Invalid native call internal: argument 2 must be a string"},
        // A region comes whole or not at all.
        {R"("screenshot", "pin")", R"({"args":["pin"],"method":"screenshot"})"},
        {R"("screenshot", "", 1, -2, 3, 4)", R"({"args":["",{"h":4,"w":3,"x":1,"y":-2}],"method":"screenshot"})"},
        {R"("screenshot", "", 1, 2, 3)", "error: Invalid native call screenshot: argument 5 must be an integer"},
        {R"("screenshot", "", nil, 2)", "error: Invalid native call screenshot: argument 3 is one too many"},
        // A configuration value is any value with a JSON form, with the runner's own texts otherwise.
        {R"("set_config", "a.b", {1, {c = true}})", R"({"args":["a.b",[1,{"c":true}]],"method":"set_config"})"},
        {R"("set_config", "a.b", print)", "error: Unsupported Lua argument type"},
        {R"("set_config", "a.b", {[1] = 1, [3] = 3})", "error: Lua object keys must be strings"},
        {R"("set_config", "a.b")", R"({"args":["a.b",null],"method":"set_config"})"},
        {R"("Send_Keys", "a")", "error: Unknown native method: Send_Keys"},
        {R"("state_get", "a")", "error: Unknown native method: state_get"},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(Read(entry.values), entry.read) << entry.values;
    }
}

// The request is level 0, its argument list level 1 and each argument level 2: a configuration value's
// own values may go down to level 24, one more level is refused.
TEST_F(NativeCallReaderTest, AValueCountsItsNestingFromTheCall) {
    const auto nested = [](int tables) {
        std::string text = "1";
        for (int i = 0; i < tables; ++i)
            text = "{" + text + "}";
        return text;
    };
    std::string deepest = "1";
    for (int i = 0; i < 22; ++i)
        deepest = "[" + deepest + "]";
    EXPECT_EQ(Read(R"("set_config", "a.b", )" + nested(22)), R"({"args":["a.b",)" + deepest + R"(],"method":"set_config"})");
    for (const int tables : {23, 24, 25})
        EXPECT_EQ(Read(R"("set_config", "a.b", )" + nested(tables)), "error: Lua value nesting exceeds limit") << tables;
}

}  // namespace
}  // namespace quorv
