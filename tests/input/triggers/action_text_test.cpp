#include "input/triggers/action_text.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/config/config_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/ui_dispatch.h"
#include "tests/support/stand_in_main_window.h"

namespace quorv {
namespace {

using nlohmann::json;

// Everything the built-in commands do, as one line of text per effect.
struct RecordedEffects {
    std::vector<std::string> log;
    bool runByNameResult = true;

    ActionTextEffects Make() {
        ActionTextEffects effects;
        effects.sendKeyChord = [this](const std::vector<std::uint32_t>& keys) {
            std::string line = "keys";
            for (std::uint32_t key : keys) {
                line += " " + std::to_string(key);
            }
            log.push_back(line);
        };
        effects.stepVolume = [this](int delta) { log.push_back("volume " + std::to_string(delta)); };
        effects.showSettings = [this] { log.push_back("settings"); };
        effects.runBrightnessCommand = [this](const std::string& name, int step) {
            log.push_back(name + " " + std::to_string(step));
            return true;
        };
        effects.runActionByName = [this](const std::string& name) {
            log.push_back("action " + name);
            return runByNameResult;
        };
        return effects;
    }
};

TEST(ActionText, BuiltInCommands) {
    struct Case {
        const char* text;
        const char* effect;
    } cases[] = {
        {"task_view", "keys 91 9"},
        {"open_settings", "settings"},
        {"start_menu", "keys 91"},
        {"show_desktop", "keys 91 68"},
        {"volume_up", "volume 2"},
        {"volume_down", "volume -2"},
        {"volume_mute", "keys 173"},
        {"brightness_max", "BRIGHTNESS_MAX 5"},
        {"brightness_up", "BRIGHTNESS_UP 5"},
        {"brightness_down", "BRIGHTNESS_DOWN 5"},
        {"switch_left_tab", "keys 17 33"},
        {"switch_right_tab", "keys 17 34"},
    };
    for (const Case& c : cases) {
        RecordedEffects recorded;
        EXPECT_TRUE(ExecuteActionText(c.text, recorded.Make())) << c.text;
        EXPECT_EQ(recorded.log, std::vector<std::string>{c.effect}) << c.text;
    }
}

TEST(ActionText, EmptyNoneAndOtherNames) {
    RecordedEffects recorded;
    const ActionTextEffects effects = recorded.Make();
    EXPECT_FALSE(ExecuteActionText("", effects));
    EXPECT_FALSE(ExecuteActionText("none", effects));
    EXPECT_TRUE(recorded.log.empty());

    // Byte for byte: another spelling is a configured action's name.
    EXPECT_TRUE(ExecuteActionText("Volume_Up", effects));
    recorded.runByNameResult = false;
    EXPECT_FALSE(ExecuteActionText("close_window", effects));
    EXPECT_EQ(recorded.log, (std::vector<std::string>{"action Volume_Up", "action close_window"}));
}

class RecordingRunner final : public LuaRunner {
public:
    void Start() override {}
    void Stop() override {}
    void RunAction(const std::string& script, const ActionTarget& target) override {
        scripts.push_back(script);
        hadContext = !std::holds_alternative<std::monostate>(target);
    }
    std::vector<std::string> scripts;
    bool hadContext = false;
};

TEST(RunActionByName, RunsTheFirstActionOfThatName) {
    const json config = json::parse(R"json({"actions": [
        {"name": "other", "script": "x()"},
        "not an action",
        {"name": "close_window", "script": "quorv.window.close()"},
        {"name": "close_window", "script": "second()"},
        {"name": "empty"},
        {"name": "blank", "script": ""}
    ]})json");
    RecordingRunner runner;
    EXPECT_TRUE(RunActionByName("close_window", &runner, config));
    EXPECT_EQ(runner.scripts, std::vector<std::string>{"quorv.window.close()"});
    EXPECT_FALSE(runner.hadContext);

    EXPECT_FALSE(RunActionByName("empty", &runner, config));
    EXPECT_FALSE(RunActionByName("blank", &runner, config));
    EXPECT_FALSE(RunActionByName("missing", &runner, config));
    EXPECT_FALSE(RunActionByName("Close_Window", &runner, config));
    EXPECT_EQ(runner.scripts.size(), 1u);
}

TEST(RunActionByName, FailsWithoutRunnerOrActionList) {
    RecordingRunner runner;
    const json config = {{"actions", json::array({{{"name", "a"}, {"script", "s()"}}})}};
    EXPECT_FALSE(RunActionByName("a", nullptr, config));
    EXPECT_FALSE(RunActionByName("a", &runner, json::array()));
    EXPECT_FALSE(RunActionByName("a", &runner, json::object()));
    EXPECT_FALSE(RunActionByName("a", &runner, json{{"actions", "a"}}));
    EXPECT_TRUE(runner.scripts.empty());
}

TEST(ActionText, ProgramEffectsRunBrightnessThroughTheRunnerTheyAreGiven) {
    test_support::StandInMainWindow mainWindow;
    RecordingRunner luaRunner;
    const ConfigManager config;
    std::vector<std::string> calls;
    const ActionTextEffects effects =
        ProgramActionTextEffects(mainWindow, luaRunner, config, [&](const std::string& name, int step) {
            calls.push_back(name + " " + std::to_string(step));
            return true;
        });
    EXPECT_TRUE(ExecuteActionText("brightness_up", effects));
    EXPECT_TRUE(ExecuteActionText("brightness_max", effects));
    EXPECT_EQ(calls, (std::vector<std::string>{"BRIGHTNESS_UP 5", "BRIGHTNESS_MAX 5"}));

    const ActionTextEffects without = ProgramActionTextEffects(mainWindow, luaRunner, config, nullptr);
    ASSERT_TRUE(without.runBrightnessCommand);
    EXPECT_FALSE(without.runBrightnessCommand("BRIGHTNESS_UP", 5)) << "no runner: logged, nothing done";
}

// The UI thread as the edge triggers see it: what is handed over waits until the test runs it.
class QueuedUi final : public UiPoster {
public:
    bool PostToUi(UiTask task) override {
        tasks.push_back(std::move(task));
        return true;
    }
    bool RunOnUi(UiTask task) override { return PostToUi(std::move(task)); }
    bool IsOnUiThread() const override { return false; }

    std::vector<UiTask> tasks;
};

TEST(ActionText, AHandedOverTextRunsWithTheEffectsOnlyOnTheUiThreadsTurn) {
    QueuedUi ui;
    RecordedEffects recorded;
    const ActionTextEffects effects = recorded.Make();
    std::string text = "volume_up";
    ASSERT_TRUE(PostDeferredAction(text, effects, ui));
    text = "settings";
    EXPECT_TRUE(recorded.log.empty());
    ASSERT_EQ(ui.tasks.size(), 1u);
    ui.tasks[0]();
    EXPECT_EQ(recorded.log, (std::vector<std::string>{"volume 2"})) << "the text is copied at the hand-over";
}

TEST(ActionText, HandingOverFailsWithoutTheUiThread) {
    // No main window is attached to the dispatch, so nothing can be posted.
    UiDispatcher ui;
    RecordedEffects recorded;
    const ActionTextEffects effects = recorded.Make();
    EXPECT_FALSE(PostDeferredAction("volume_up", effects, ui));
    EXPECT_TRUE(recorded.log.empty());
}

TEST(ActionText, TheMainWindowsRunnerActsOnTheEffectsItIsGiven) {
    RecordedEffects recorded;
    const ActionTextEffects effects = recorded.Make();
    ActionTextExecutor executor(effects);
    ActionTextRunner& runner = executor;
    runner.RunActionText("none");  // does nothing
    EXPECT_TRUE(recorded.log.empty());
    runner.RunActionText("volume_down");
    runner.RunActionText("open_settings");
    runner.RunActionText("greet");
    EXPECT_EQ(recorded.log, (std::vector<std::string>{"volume -2", "settings", "action greet"}));
}

}  // namespace
}  // namespace quorv
