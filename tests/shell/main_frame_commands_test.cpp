#include "shell/main_frame_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/config/config_manager.h"
#include "app/runtime/lua_runner.h"
#include "tests/shell/recording_services.h"

namespace quorv {
namespace {

using json = nlohmann::json;

TEST(MainFrameCommandsTest, KeepAwakeFlagsFollowTheTwoSwitches) {
    EXPECT_EQ(KeepAwakeFlags(false, false), 0x80000000u);
    EXPECT_EQ(KeepAwakeFlags(true, false), 0x80000002u);
    EXPECT_EQ(KeepAwakeFlags(false, true), 0x80000001u);
    EXPECT_EQ(KeepAwakeFlags(true, true), 0x80000003u);
}

TEST(MainFrameCommandsTest, AChangedSectionRefreshesOnlyWhatReadsIt) {
    struct Case {
        ConfigSections changed;
        SectionRefreshes expected;
    };
    const SectionRefreshes none;
    const SectionRefreshes hub{.hubSettings = true};
    const SectionRefreshes all{.keepAwake = true, .trayIcon = true, .hubSettings = true, .featureWindows = true};
    const Case cases[] = {
        {{}, none},
        {{"hotkey_list", "schedule", "actions", "gesture_list", "telemetry", "rerevire_dozez", "ocr"}, none},
        {{"gesture"}, hub},
        {{"key_echo", "find_mouse"}, hub},
        {{"selection_toolbar"}, hub},
        {{"general"}, all},
        {{"hotkey_list", "general", "gesture"}, all},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const std::string& section : c.changed)
            names += section + " ";
        EXPECT_EQ(RefreshesForChangedSections(c.changed), c.expected) << names;
    }
    for (const std::string& section : MainWindowSections())
        EXPECT_NE(RefreshesForChangedSections({section}), none) << section << " is listened to for nothing";
}

TEST(MainFrameCommandsTest, TheSettingsLearnTheStateOfEachHotkeyInListOrder) {
    struct Case {
        const char* name;
        json status;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"each element's state",
         json::array({{{"state", "ok"}, {"message", "m"}},
                      {{"state", "register_failed"}, {"error_code", 1409}},
                      {{"state", "parse_failed"}}}),
         {"ok", "register_failed", "parse_failed"}},
        {"an element without a state keeps its place",
         json::array({json::object(), {{"state", "missing_action"}}}),
         {"", "missing_action"}},
        {"a state that is no text", json::array({{{"state", 3}}}), {""}},
        {"no hotkey window yet", json(nullptr), {}},
        {"an empty list", json::array(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PushedToSettings(c.status).hotkeyStates, c.states) << c.name;
}

TEST(MainFrameCommandsTest, ADueTaskRunsTheScriptOfItsNamedAction) {
    const json actions =
        json::array({{{"name", "remind"}, {"script", "quorv.tip('drink')"}}, {{"name", "blank"}, {"script", ""}}});
    auto config = [&actions](json tasks) { return json{{"schedule", {{"tasks", tasks}}}, {"actions", actions}}; };
    const ScheduleTaskContext task{"water", "Water", "remind", "every 1h"};
    struct Case {
        const char* name;
        json config;
        ScheduleTaskContext task;
        std::string script;
    };
    const std::vector<Case> cases{
        {"found", config({{{"id", "water"}, {"action", "remind"}}}), task, "quorv.tip('drink')"},
        {"no schedule section", {{"actions", actions}}, task, ""},
        {"tasks not an array", json{{"schedule", {{"tasks", 3}}}}, task, ""},
        {"task gone", config({{{"id", "other"}, {"action", "other"}}}), task, ""},
        {"empty action", config({{{"id", "water"}, {"action", ""}}}), {"water", "Water", "", ""}, ""},
        {"unknown action", config({{{"id", "x"}, {"action", "none"}}}), {"x", "X", "none", ""}, ""},
        {"empty script", config({{{"id", "x"}, {"action", "blank"}}}), {"x", "X", "blank", ""}, ""},
        {"malformed entries skipped", config({1, "two", {{"id", "water"}, {"action", "remind"}}}), task,
         "quorv.tip('drink')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScheduledTaskScript found = FindScheduledTaskScript(c.config, c.task);
        EXPECT_EQ(found.script, c.script);
        EXPECT_EQ(found.failure.empty(), !c.script.empty()) << found.failure;
    }
}

class RecordingRunner final : public LuaRunner {
public:
    void Start() override {}
    void Stop() override {}
    void RunAction(const std::string& script, const ActionTarget& target) override {
        scripts.push_back(script);
        targets.push_back(target);
    }
    std::vector<std::string> scripts;
    std::vector<ActionTarget> targets;
};

TEST(MainFrameCommandsTest, ATaskWithoutAScriptIsReportedFailedAndNothingIsQueued) {
    testing_support::RecordingServices recording;
    RecordingRunner runner;
    ConfigManager config;
    ScheduledTaskDispatch dispatch(config, runner, recording.Schedules(), recording.Foreground());
    EXPECT_FALSE(dispatch.RunTask({"water", "Water", "remind", "every 1h"}));
    ASSERT_EQ(recording.calls.size(), 1u);
    EXPECT_EQ(recording.calls[0].rfind("failed water: ", 0), 0u);
    EXPECT_GT(recording.calls[0].size(), std::string("failed water: ").size());
    EXPECT_TRUE(runner.scripts.empty());
}

// The runner gets the action's script as a scheduled run: the foreground context the
// services capture and the task's id; nothing is reported failed.
TEST(MainFrameCommandsTest, ATaskRunsOnTheRunnerWithTheCapturedContextAndItsRecord) {
    testing_support::RecordingServices recording;
    recording.foregroundContext.pointerStart = {4, 2};
    recording.foregroundContext.selectedText = L"sel";
    RecordingRunner runner;
    ConfigManager config;
    ASSERT_TRUE(config.Set("", json{{"schedule", {{"tasks", {{{"id", "water"}, {"action", "remind"}}}}}},
                                    {"actions", {{{"name", "remind"}, {"script", "quorv.tip('drink')"}}}}}));
    const ScheduleTaskContext task{"water", "Water", "remind", "every 1h"};

    EXPECT_TRUE(RunScheduledTask(config, runner, recording.Schedules(), recording.Foreground(), task));
    EXPECT_TRUE(recording.calls.empty()) << "nothing reported failed";
    ASSERT_EQ(runner.scripts, std::vector<std::string>{"quorv.tip('drink')"});
    const ScheduledRun* run = std::get_if<ScheduledRun>(&runner.targets[0]);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->taskId, "water");
    EXPECT_EQ(run->context.pointerStart, (ScreenPoint{4, 2}));
    EXPECT_EQ(run->context.selectedText, L"sel");
}

}  // namespace
}  // namespace quorv
