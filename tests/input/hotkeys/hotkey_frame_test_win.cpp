#include "input/hotkeys/hotkey_frame_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/resources/resource_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/window_role_win.h"
#include "input/hooks/hook_test_support_win.h"
#include "tests/support/loaded_resources.h"
#include "tests/support/stand_in_lua_runner.h"

namespace quorv {
namespace {

using json = nlohmann::json;

class RecordingHotkeyRunner : public LuaRunner {
public:
    void Start() override {}
    void Stop() override {}
    void RunAction(const std::string& script, const ActionTarget& target) override {
        scripts.push_back(script);
        contextGiven = !std::holds_alternative<std::monostate>(target);
    }
    std::vector<std::string> scripts;
    bool contextGiven = false;
};

class HotkeyFrameTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame_.IsWindow()) {
            frame_.DestroyWindow();
        }
    }

    HWND Create() {
        HWND window = frame_.Create(nullptr);
        EXPECT_NE(window, nullptr) << GetLastError();
        return window;
    }

    static json DefaultConfig() {
        const test_support::LoadedResources resources;
        const auto entry = resources.Get("default_config.json");
        EXPECT_TRUE(entry.has_value());
        return entry ? json::parse(entry->text()) : json::object();
    }

    std::vector<std::string> States() const {
        std::vector<std::string> states;
        for (const json& status : frame_.Registry().status)
            states.push_back(status.value("state", ""));
        return states;
    }

    json config_ = json::object();
    bool capturing_ = false;
    RecordingHotkeyRunner runner_;
    CHotkeyFrame frame_{
        {[this] { return std::make_shared<const json>(config_); }, [this] { return capturing_; }, runner_}};
};

TEST_F(HotkeyFrameTest, DefaultHotkeysRegisterInListOrderFrom1000) {
    config_ = DefaultConfig();
    HWND window = Create();
    ASSERT_NE(window, nullptr);

    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"Quorv_HotkeyView");
    EXPECT_EQ(GetWindowRole(window), WindowRole::Service);
    EXPECT_FALSE(IsWindowVisible(window));

    const HotkeyRegistry& registry = frame_.Registry();
    EXPECT_EQ(registry.hwnd, window);
    ASSERT_EQ(registry.status.size(), config_["hotkey_list"].size());
    EXPECT_EQ(States(), (std::vector<std::string>{"registered", "disabled", "registered", "registered", "registered",
                                                  "registered", "registered", "registered", "disabled", "registered",
                                                  "registered", "registered"}))
        << registry.status.dump();
    std::vector<int> ids;
    for (const auto& [id, entry] : registry.registered)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}));
    EXPECT_EQ(registry.registered.at(1001).keys, "Ctrl+Alt+E");
}

TEST_F(HotkeyFrameTest, ADuplicateCombinationFailsWithTheSystemErrorAndUsesUpItsId) {
    config_ = {{"hotkey_list",
                {{{"keys", "Ctrl+Alt+Shift+F9"}, {"action", "a"}},
                 {{"keys", "ctrl+shift+alt+f9"}, {"action", "b"}},
                 {{"keys", "Ctrl+Alt"}, {"action", "c"}},
                 {{"keys", "Ctrl+Alt+Shift+F10"}, {"action", "d"}}}}};
    Create();
    const HotkeyRegistry& registry = frame_.Registry();
    EXPECT_EQ(States(), (std::vector<std::string>{"registered", "register_failed", "parse_failed", "registered"}));
    EXPECT_EQ(registry.status[1].value("error_code", 0u), static_cast<unsigned>(ERROR_HOTKEY_ALREADY_REGISTERED));
    EXPECT_EQ(registry.registered.size(), 2u);
    EXPECT_TRUE(registry.registered.count(1000) && registry.registered.count(1002));

    // The first combination really is held: another window cannot take it, and after a reload that
    // drops it, it can.
    EXPECT_FALSE(RegisterHotKey(nullptr, 77, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9));
    config_ = {{"hotkey_list", json::array()}};
    frame_.ReloadHotkeys();
    EXPECT_TRUE(registry.registered.empty());
    EXPECT_TRUE(registry.status.empty());
    EXPECT_TRUE(RegisterHotKey(nullptr, 77, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9));
    UnregisterHotKey(nullptr, 77);
}

TEST_F(HotkeyFrameTest, WmHotkeyRunsTheCurrentScriptOfTheBoundAction) {
    config_ = {{"hotkey_list", {{{"keys", "Ctrl+Alt+Shift+F11"}, {"action", "greet"}}}},
               {"actions", {{{"name", "greet"}, {"script", "return 1"}}}}};
    HWND window = Create();
    testing::ForegroundWindow front;  // not excluded (without a window in front, the desktop counts as full screen)
    SendMessageW(window, WM_HOTKEY, 1000, 0);
    SendMessageW(window, WM_HOTKEY, 1001, 0);  // no such id
    config_["actions"][0]["script"] = "return 2";
    SendMessageW(window, WM_HOTKEY, 1000, 0);
    EXPECT_EQ(runner_.scripts, (std::vector<std::string>{"return 1", "return 2"}));
    EXPECT_FALSE(runner_.contextGiven) << "the runner captures the foreground itself";
}

TEST_F(HotkeyFrameTest, APressIsIgnoredOnlyWhileTheSettingsWindowIsInFrontAndCapturing) {
    config_ = {{"hotkey_list", {{{"keys", "Ctrl+Alt+Shift+F12"}, {"action", "greet"}}}},
               {"actions", {{{"name", "greet"}, {"script", "return 1"}}}}};
    HWND window = Create();
    testing::ForegroundWindow settings;
    ASSERT_EQ(GetForegroundWindow(), settings.Handle());
    ASSERT_TRUE(SetWindowRole(settings.Handle(), WindowRole::Settings));

    capturing_ = true;
    SendMessageW(window, WM_HOTKEY, 1000, 0);
    EXPECT_TRUE(runner_.scripts.empty());
    capturing_ = false;
    SendMessageW(window, WM_HOTKEY, 1000, 0);
    EXPECT_EQ(runner_.scripts.size(), 1u);

    // Capturing, but another window of the program is in front: the press runs.
    capturing_ = true;
    ASSERT_TRUE(SetWindowRole(settings.Handle(), WindowRole::ExcludeDialog));
    SendMessageW(window, WM_HOTKEY, 1000, 0);
    EXPECT_EQ(runner_.scripts.size(), 2u);
}

TEST_F(HotkeyFrameTest, APressedCombinationRunsItsAction) {
    config_ = {{"hotkey_list", {{{"keys", "Ctrl+Alt+Shift+F8"}, {"action", "greet"}}}},
               {"actions", {{{"name", "greet"}, {"script", "return 8"}}}}};
    Create();
    testing::ForegroundWindow front;
    auto key = [](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    };
    INPUT inputs[] = {key(VK_CONTROL, false), key(VK_MENU, false), key(VK_SHIFT, false), key(VK_F8, false),
                      key(VK_F8, true),       key(VK_SHIFT, true), key(VK_MENU, true),   key(VK_CONTROL, true)};
    ASSERT_EQ(SendInput(static_cast<UINT>(std::size(inputs)), inputs, sizeof(INPUT)), std::size(inputs));
    EXPECT_TRUE(testing::PumpUntil([this] { return !runner_.scripts.empty(); }, 3000));
    EXPECT_EQ(runner_.scripts, (std::vector<std::string>{"return 8"}));
}

// The hotkey window's message map: the role check at creation, then the handle kept and the hotkeys
// loaded, and each WM_HOTKEY handed on.
using Calls = std::vector<std::string>;

class FakeHotkeyFrame : public CHotkeyFrame {
public:
    // The runner runs nothing here: the fake replaces what a press does.
    explicit FakeHotkeyFrame(LuaRunner& runner)
        : CHotkeyFrame(HotkeyFrameLinks{.config = nullptr, .settingsCapturing = nullptr, .luaRunner = runner}) {}
    bool roleSet = true;
    Calls calls;

    void ReloadHotkeys() override { calls.push_back(Registry().hwnd != nullptr ? "stored, reload" : "reload"); }

protected:
    bool SetRole(HWND, WindowRole role) override { return roleSet && role == WindowRole::Service; }
    void OnHotKey(WPARAM id) override { calls.push_back("hotkey " + std::to_string(id)); }
};

TEST(HotkeyFrameMapTest, WithoutItsWindowRoleTheFrameIsNotCreated) {
    test_support::StandInLuaRunner runner;
    FakeHotkeyFrame hotkeys{runner};
    hotkeys.roleSet = false;
    EXPECT_EQ(hotkeys.Create(nullptr), nullptr);
    EXPECT_TRUE(hotkeys.calls.empty());
    EXPECT_EQ(hotkeys.Registry().hwnd, nullptr);
    hotkeys.roleSet = true;
    HWND window = hotkeys.Create(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hotkeys.Registry().hwnd, window);
    SendMessageW(window, WM_HOTKEY, 1003, 0);
    EXPECT_EQ(hotkeys.calls, (Calls{"stored, reload", "hotkey 1003"}));
    hotkeys.DestroyWindow();
}

}  // namespace
}  // namespace quorv
