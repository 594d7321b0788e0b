// The `quorv` table of the prelude: the request each function makes and its argument checks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "actions/runtime/lua_runtime.h"
#include "actions/support/script_host_fakes.h"
#include "app/context/window_system.h"

namespace quorv {
namespace {

using nlohmann::json;
using testing::HostFixture;
using testing::Outcome;
using testing::Outcomes;

constexpr std::uintptr_t kActionWindow = 0x1234;

class OneWindow final : public WindowSystem {
public:
    bool IsWindow(WindowHandle window) override { return window == reinterpret_cast<WindowHandle>(kActionWindow); }
    WindowIdentity Describe(WindowHandle) override { return {7, {0, 0, 10, 10}, L"Title", L"Class", L"C:\\x.exe"}; }
    WindowHandle ForegroundWindow() override { return nullptr; }
    std::optional<ScreenPoint> CursorPosition() override { return std::nullopt; }
};

class ScriptApiTest : public ::testing::Test {
protected:
    ScriptApiTest() {
        fx.nativeAnswer = [this](const std::string&, const json&, ActionContext&) { return nativeReply; };
        fx.apiAnswer = [this](const json&, ScriptHost::ReplyCallback reply) { reply(apiReply); };
    }
    ~ScriptApiTest() override { runtime->Stop(); }

    Outcome Run(const std::string& script, bool withWindow = true) {
        fx.nativeRequests->clear();
        fx.apiRequests->clear();
        const json context = withWindow ? json{{"hwnd", kActionWindow}} : json::object();
        Outcomes outcomes;
        runtime->QueueAction(script, &context, outcomes.Callback());
        if (!fx.ui.RunUntil([&] { return outcomes.Count() == 1; })) {
            return {false, "<no completion>"};
        }
        return outcomes[0];
    }

    // The one request the script made, as the dispatcher that serves it saw it.
    json OnlyRequest() {
        const std::size_t total = fx.nativeRequests->size() + fx.apiRequests->size();
        EXPECT_EQ(total, 1u);
        if (!fx.apiRequests->empty()) {
            return fx.apiRequests->front();
        }
        return fx.nativeRequests->empty() ? json() : fx.nativeRequests->front();
    }

    // The fixture's host reading the test's windows.
    ScriptHost HostReading(WindowSystem& windows) {
        ScriptHost host = fx.Host();
        host.windows = &windows;
        return host;
    }

    OneWindow windows_;
    json nativeReply = {{"ok", true}, {"value", nullptr}};
    json apiReply = {{"ok", true}, {"value", nullptr}};
    HostFixture fx;
    std::unique_ptr<LuaRuntime> runtime = std::make_unique<LuaRuntime>("Lua", HostReading(windows_));
};

TEST_F(ScriptApiTest, EachFunctionMakesItsRequest) {
    const std::string w = std::to_string(kActionWindow);
    const std::map<std::string, std::string> rows = {
        {"quorv.shell.open('notepad')", R"({"method":"open","args":["notepad","",{"admin":false,"hide":false}]})"},
        {"quorv.shell.open('x', {arguments = '-a', run_as_admin = true, hidden = true})",
         R"({"method":"open","args":["x","-a",{"admin":true,"hide":true}]})"},
        {"quorv.keyboard.send('Ctrl+C')", R"({"method":"send_keys","args":["Ctrl+C"]})"},
        {"quorv.keyboard.is_down(65)", R"({"method":"keyboard.isDown","args":{"key":65}})"},
        {"quorv.mouse.click()", R"({"method":"click","args":["left"]})"},
        {"quorv.mouse.click('middle')", R"({"method":"click","args":["middle"]})"},
        {"quorv.mouse.move_to(-5, 6)", R"({"method":"mouse_move","args":[-5,6]})"},
        {"quorv.mouse.highlight()", R"({"method":"mouse.highlight","args":{}})"},
        {"quorv.clipboard.get_text()", R"({"method":"get_clipboard","args":{}})"},
        {"quorv.clipboard.set_text('t')", R"({"method":"set_clipboard","args":["t"]})"},
        {"quorv.selection.get_text()", R"({"method":"get_selection","args":{}})"},
        {"quorv.window.close()",
         R"({"method":"window_command","args":[{"command":"close","window_handle":)" + w + "}]}"},
        {"quorv.window.close_similar(9)",
         R"({"method":"window_command","args":[{"command":"closeSimilar","window_handle":9}]})"},
        {"quorv.window.minimize()",
         R"({"method":"window_command","args":[{"command":"minimize","window_handle":)" + w + "}]}"},
        {"quorv.window.toggle_maximized()",
         R"({"method":"window_command","args":[{"command":"maximize","window_handle":)" + w + "}]}"},
        {"quorv.window.set_topmost(true)",
         R"({"method":"window_command","args":[{"command":"setTopmost","value":true,"window_handle":)" + w + "}]}"},
        {"quorv.window.toggle_topmost()",
         R"({"method":"window_command","args":[{"command":"toggleTopmost","window_handle":)" + w + "}]}"},
        {"quorv.window.hide_to_tray()",
         R"({"method":"window_command","args":[{"command":"hideToTray","window_handle":)" + w + "}]}"},
        {"quorv.window.crop_lock()",
         R"({"method":"window_command","args":[{"command":"crop_lock","window_handle":)" + w + "}]}"},
        {"quorv.window.restore_from_tray()", R"({"method":"window","args":["restoreFromTray"]})"},
        {"quorv.window.toggle_tray_windows()", R"({"method":"window","args":["toggleTray"]})"},
        {"quorv.window.is_fullscreen()", R"({"method":"window.isFullscreen","args":{"hwnd":)" + w + "}}"},
        {"quorv.window.clear_crop_locks()", R"({"method":"window.clearCropLocks","args":{}})"},
        {"quorv.window.post_message(16, {lparam = -1})",
         R"({"method":"post_window_message","args":[{"lparam":-1,"message_id":16,"wparam":0,"window_handle":)" + w +
             "}]}"},
        {"quorv.window.scroll_to('top')", R"({"method":"internal","args":["pageScroll","top"]})"},
        {"quorv.screen.select()", R"({"method":"screenshot","args":[""]})"},
        {"quorv.screen.select({mode = 'pin', region = {x = 1, y = 2, width = 3, height = 4}})",
         R"({"method":"screenshot","args":["pin",{"x":1,"y":2,"w":3,"h":4}]})"},
        {"quorv.screen.recognize_text({x = 0, y = 0, width = 4096, height = 8192})",
         R"({"method":"ocr.recognizeRegion","args":{"rect":{"x":0,"y":0,"w":4096,"h":8192}}})"},
        {"quorv.image.pin('data:x', {x = 5})",
         R"({"method":"pin.create","args":{"image":"data:x","options":{"x":5}}})"},
        {"quorv.image.pin({data_url = 'data:y'})", R"({"method":"pin.create","args":{"image":"data:y","options":{}}})"},
        {"quorv.image.edit('data:z')", R"({"method":"editor.open","args":{"image":"data:z"}})"},
        {"quorv.system.get_brightness()", R"({"method":"system.getBrightness","args":{}})"},
        {"quorv.system.set_brightness(40)", R"({"method":"system.setBrightness","args":{"value":40}})"},
        {"quorv.system.adjust_brightness(-5)", R"({"method":"adjust_brightness","args":[-5]})"},
        {"quorv.system.is_dark_mode()", R"({"method":"system.isDarkMode","args":{}})"},
        {"quorv.system.set_theme('dark')", R"({"method":"internal","args":["setTheme","dark"]})"},
        {"quorv.system.toggle_theme()", R"({"method":"internal","args":["toggleTheme"]})"},
        {"quorv.system.toggle_desktop_icons()", R"({"method":"internal","args":["toggleDesktopIcons"]})"},
        {"quorv.app.open_settings()", R"({"method":"internal","args":["showSettings"]})"},
        {"quorv.app.open_data_folder()", R"({"method":"internal","args":["openUserDataFolder"]})"},
        {"quorv.app.toggle_paused()", R"({"method":"internal","args":["togglePause"]})"},
        {"quorv.app.toggle_tray_icon()", R"({"method":"internal","args":["switchIcon"]})"},
        {"quorv.app.exclude_target()", R"({"method":"internal","args":["excludeApp"]})"},
        {"quorv.app.exclude_target('window')", R"({"method":"internal","args":["excludeApp","window"]})"},
        {"quorv.app.exit()", R"({"method":"internal","args":["exitApp"]})"},
        {"quorv.config.get('a.b')", R"({"method":"get_config","args":["a.b"]})"},
        {"quorv.config.set('a.b', {1, 2})", R"({"method":"set_config","args":["a.b",[1,2]]})"},
        {"quorv.config.toggle('a.b')", R"({"method":"toggle_config","args":["a.b"]})"},
        {"quorv.text.encode_base64('x')", R"({"method":"base64","args":["x"]})"},
        {"quorv.i18n.get('k.t')", R"({"method":"translate","args":["k.t"]})"},
        {"quorv.ui.notify('hi')", R"({"method":"show_tips","args":["hi",3000,"bottom_right"]})"},
        {"quorv.ui.notify('hi', {duration_ms = 5, placement = 'center'})",
         R"({"method":"show_tips","args":["hi",5,"center"]})"},
        {"quorv.ui.show_qrcode('q')", R"({"method":"qrcode","args":["q"]})"},
    };
    for (const auto& [script, expected] : rows) {
        const Outcome outcome = Run(script);
        EXPECT_TRUE(outcome.ok) << script << ": " << outcome.message;
        EXPECT_EQ(OnlyRequest(), json::parse(expected)) << script;
    }
}

TEST_F(ScriptApiTest, ReturnValuesAreShapedForTheScript) {
    apiReply = {{"ok", true}, {"value", {{"dataUrl", "data:p"}, {"width", 2}, {"height", 3}}}};
    EXPECT_TRUE(Run(R"(
        local shot = quorv.screen.capture({x = 0, y = 0, width = 2, height = 3})
        assert(shot.data_url == 'data:p' and shot.width == 2 and shot.height == 3)
    )")
                    .ok);
    apiReply = {{"ok", true}, {"value", {{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}}};
    EXPECT_TRUE(
        Run("local a = quorv.screen.get_work_area() assert(a.x == 1 and a.y == 2 and a.width == 3 and a.height == 4)")
            .ok);

    nativeReply = {{"ok", true}};
    EXPECT_TRUE(Run("assert(quorv.clipboard.get_text() == '' and quorv.selection.get_text() == '')").ok);
    EXPECT_TRUE(Run("assert(quorv.window.scroll_to('bottom') == false)").ok);
    nativeReply = {{"ok", true}, {"value", "true"}};
    EXPECT_TRUE(Run("assert(quorv.window.scroll_to('bottom') == true)").ok);
    EXPECT_TRUE(Run("assert(quorv.sleep(0) == nil)").ok);
    EXPECT_TRUE(Run("assert(quorv.text.encode_url('a b/\u00fc-_.~') == 'a%20b%2F%C3%BC-_.~')").ok);
}

TEST_F(ScriptApiTest, ArgumentChecksRaiseTheirMessages) {
    const std::map<std::string, std::string> rows = {
        {"quorv.sleep(1.5)", "duration_ms must be an integer in [0, 120000]"},
        {"quorv.sleep(120001)", "duration_ms must be an integer in [0, 120000]"},
        {"quorv.ui.notify('hi', {duration = 5})", "unknown option: duration"},
        {"quorv.ui.notify('hi', 5)", "options must be a table"},
        {"quorv.ui.notify('hi', {placement = 'top'})", "placement has an unsupported value"},
        {"quorv.screen.capture({x = 0, y = 0, width = 8192, height = 8192})", "region exceeds pixel limit"},
        {"quorv.screen.capture({x = 0, y = 0, width = 32769, height = 1})", "width must be an integer in [1, 32768]"},
        {"quorv.screen.capture({x = 0, y = 0, width = 1, height = 1, z = 1})", "unknown option: z"},
        {"quorv.screen.capture('r')", "region must be a table"},
        {"quorv.screen.capture({x = 2.0, y = 0, width = 1, height = 1})",
         "x must be an integer in [-1000000, 1000000]"},
        {"quorv.mouse.click('double')", "button has an unsupported value"},
        {"quorv.config.set('a.b', nil)", "value must not be nil"},
        {"quorv.config.set(5, nil)", "value must not be nil"},
        {"quorv.keyboard.send(5)", "keys must be a string"},
        {"quorv.shell.open('')", "target must not be empty"},
        {"quorv.shell.open('x', {hidden = 1})", "hidden must be a boolean"},
        {"quorv.window.set_topmost(1)", "enabled must be a boolean"},
        {"quorv.window.close(0)", "window_handle must be an integer in [1, 9223372036854775807]"},
        {"quorv.window.post_message(-1)", "message_id must be an integer in [0, 4294967295]"},
        {"quorv.image.edit({})", "image.data_url must be a string"},
        {"quorv.keyboard.is_down(255)", "key_code must be an integer in [1, 254]"},
        {"quorv.app.exclude_target('app')", "rule_type has an unsupported value"},
    };
    for (const auto& [script, message] : rows) {
        const Outcome outcome = Run(script);
        EXPECT_FALSE(outcome.ok) << script;
        EXPECT_EQ(outcome.message, message) << script;
        EXPECT_EQ(fx.nativeRequests->size() + fx.apiRequests->size(), 0u) << script;
    }

    // Without a window of its own, window functions need an explicit handle.
    const Outcome windowless = Run("quorv.window.minimize()", false);
    EXPECT_EQ(windowless.message, "window_handle must be an integer in [1, 9223372036854775807]");

    const Outcome caught = Run(R"(
        local ok, message = pcall(quorv.keyboard.send, 5)
        assert(not ok and message == 'keys must be a string')
    )");
    EXPECT_TRUE(caught.ok) << caught.message;
}

TEST_F(ScriptApiTest, ErrorRepliesOfWindowFunctionsPointIntoThePrelude) {
    nativeReply = {{"ok", false}, {"error", "invalid_window"}};
    const Outcome outcome = Run("quorv.window.close()");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message.rfind("[string \""), 0u) << outcome.message;
    EXPECT_NE(outcome.message.find("invalid_window"), std::string::npos);
}

}  // namespace
}  // namespace quorv
