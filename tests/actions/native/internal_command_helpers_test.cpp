#include "actions/native/internal_command_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"
#include "app/config/temp_folder.h"
#include "app/context/window_system.h"
#include "tests/app/runtime/counted_settings_push.h"

namespace quorv {
namespace {

class BrightnessCommandTest : public ::testing::Test {
protected:
    BrightnessCommandTest() {
        services.getBrightness = [this] {
            ++reads;
            return level;
        };
        services.setBrightness = [this](int percent) { set.push_back(percent); };
        services.showTips = [this](const std::string& text, int duration, const std::string& placement) {
            tips.push_back(text + "|" + std::to_string(duration) + "|" + placement);
        };
    }

    NativeServices services;
    int level = 50;
    int reads = 0;
    std::vector<int> set;
    std::vector<std::string> tips;
};

TEST_F(BrightnessCommandTest, StepsClampAndShowTheLevel) {
    struct Case {
        const char* name;
        int current;
        int expected;
    };
    const Case cases[] = {
        {"brightness_up", 98, 100},
        {"BRIGHTNESS_DOWN", 3, 0},
        {"Brightness_Up", 40, 45},
    };
    for (const Case& c : cases) {
        level = c.current;
        EXPECT_TRUE(RunBrightnessCommand(services, c.name)) << c.name;
        EXPECT_EQ(set.back(), c.expected) << c.name;
        EXPECT_EQ(tips.back(), "Brightness: " + std::to_string(c.expected) + "%|1000|bottom_right");
    }
}

TEST_F(BrightnessCommandTest, MaximumNeedsNoReadingAndUnknownLevelsChangeNothing) {
    level = -1;
    reads = 0;
    EXPECT_TRUE(RunBrightnessCommand(services, "brightness_max"));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(set, std::vector<int>{100});

    EXPECT_FALSE(RunBrightnessCommand(services, "brightness_up"));
    EXPECT_EQ(set, std::vector<int>{100});
    EXPECT_EQ(tips.back(), "Brightness unavailable|1000|bottom_right");

    EXPECT_FALSE(RunBrightnessCommand(services, "brightness_sideways"));
    EXPECT_EQ(set, std::vector<int>{100});
}

TEST(InternalCommandTextsTest, FormatAndRuleTexts) {
    EXPECT_EQ(FormatWithFallback("Excluded {}", "app.exe"), "Excluded app.exe");
    EXPECT_EQ(FormatWithFallback("Broken {", "app.exe"), "Broken { app.exe");
    EXPECT_EQ(FormatWithFallback("No field", "x"), "No field");

    ActionContext context;
    context.windowTitle = L"T\u00e9";
    context.windowClass = L"Cls";
    context.processName = L"app.exe";
    EXPECT_EQ(RuleTargetName(context, "window"), "T\u00e9");
    EXPECT_EQ(RuleTargetName(context, "class"), "Cls");
    EXPECT_EQ(RuleTargetName(context, "process"), "app.exe");
    EXPECT_EQ(RuleTargetName(context, "Window"), "app.exe");
    EXPECT_NE(RuleKindLabel("window"), RuleKindLabel("class"));
    EXPECT_EQ(RuleKindLabel("process"), RuleKindLabel("anything"));

    ConfigManager config;
    testing_support::CountedSettingsPush pushes;
    EXPECT_FALSE(AddExclusionRule(config, pushes, "process", ""));
    EXPECT_EQ(pushes.count, 0);
}

// The rule reaches config.json and the windows; a file that cannot be written makes the command fail,
// though the running configuration holds the rule (pushed to the windows) until the program ends.
TEST(AddExclusionRuleTest, SavesTheRuleAndReportsAFailedSave) {
    quorv::testing::TempFolder folder;
    ConfigManager config;
    config.LoadWithDefaults(folder.path(), nlohmann::json{{"global", {{"exclude", nlohmann::json::array()}}}});
    const std::filesystem::path file = folder / ConfigManager::kFileName;
    testing_support::CountedSettingsPush pushes;

    EXPECT_TRUE(AddExclusionRule(config, pushes, "process", "one.exe"));
    const nlohmann::json saved = nlohmann::json::parse(quorv::testing::TempFolder::ReadFile(file));
    ASSERT_EQ(saved["global"]["exclude"].size(), 1u);
    EXPECT_EQ(pushes.count, 1);
    EXPECT_TRUE(AddExclusionRule(config, pushes, "process", "one.exe"));  // already listed: nothing to save
    EXPECT_EQ(pushes.count, 1);

    // A plain file where the data folder was: the save fails.
    std::filesystem::remove_all(folder.path());
    quorv::testing::TempFolder::WriteFile(folder.path(), "in the way");
    EXPECT_FALSE(AddExclusionRule(config, pushes, "process", "two.exe"));
    EXPECT_EQ(config.Get("global.exclude").value_or(nlohmann::json()).size(), 2u);
    EXPECT_EQ(pushes.count, 2);
    std::filesystem::remove(folder.path());
    std::filesystem::create_directories(folder.path());
}

class TwoWindows final : public WindowSystem {
public:
    bool IsWindow(WindowHandle window) override { return window == live || window == front; }
    WindowIdentity Describe(WindowHandle window) override {
        return {1, {}, window == front ? L"Front" : L"Live", L"C", L""};
    }
    WindowHandle ForegroundWindow() override { return front; }
    std::optional<ScreenPoint> CursorPosition() override { return cursor; }

    WindowHandle live = reinterpret_cast<WindowHandle>(std::uintptr_t{1});
    WindowHandle front = reinterpret_cast<WindowHandle>(std::uintptr_t{2});
    std::optional<ScreenPoint> cursor = ScreenPoint{9, 9};
};

TEST(RefreshTargetTest, KeepsALiveWindowAndFallsBackToTheForeground) {
    TwoWindows windows;

    ActionContext context;
    context.window = windows.live;
    context.pointerStart = {1, 2};
    context.selectionRect = {0, 0, 5, 5};
    NativeActions::RefreshTarget(context, windows);
    EXPECT_EQ(context.window, windows.live);
    EXPECT_EQ(context.windowTitle, L"Live");
    EXPECT_EQ(context.pointerEnd, (ScreenPoint{9, 9}));

    // The window closed: the foreground window takes its place; start and selection stay.
    context.window = reinterpret_cast<WindowHandle>(std::uintptr_t{3});
    windows.cursor.reset();
    NativeActions::RefreshTarget(context, windows);
    EXPECT_EQ(context.window, windows.front);
    EXPECT_EQ(context.windowTitle, L"Front");
    EXPECT_EQ(context.pointerEnd, (ScreenPoint{9, 9}));
    EXPECT_EQ(context.pointerStart, (ScreenPoint{1, 2}));
    EXPECT_EQ(context.selectionRect, (ScreenRect{0, 0, 5, 5}));
}

}  // namespace
}  // namespace quorv
