#include "settings/framework/settings_updates.h"

#include <gtest/gtest.h>

#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft.h"

namespace quorv::settings {
namespace {

using nlohmann::json;

TEST(SettingsUpdates, EveryTypeReadsAsItsUpdateUnderItsName) {
    struct Case {
        const char* type;
        json message;
        SettingsUpdate update;
    };
    const json snapshot = {{"type", "input_stats_snapshot"}, {"today_stats", {{"key_total", 3}}}};
    const Case cases[] = {
        {"notice", {{"text", "Saved"}, {"error", false}}, NoticeShown{"Saved", false, std::nullopt}},
        {"notice", {{"text", "Completed"}, {"duration", 1200}}, NoticeShown{"Completed", false, 1200}},
        {"notice", {{"text", 5}, {"error", "yes"}, {"duration", "long"}}, NoticeShown{"", false, std::nullopt}},
        {"action_run", {{"running", true}, {"editor_serial", 7}}, ActionRunState{true, false, "", 7}},
        {"action_run",
         {{"running", false}, {"ok", false}, {"error", "boom"}, {"editor_serial", 4}},
         ActionRunState{false, false, "boom", 4}},
        {"action_run", {{"ok", true}, {"editor_serial", -3}}, ActionRunState{false, true, "", 0}},
        {"clock", json::object(), ClockTick{}},
        {"window_state", {{"maximized", true}}, WindowStateChanged{true}},
        {"window_state", {{"maximized", 1}}, WindowStateChanged{false}},
        {"input_stats_snapshot", snapshot, PassedOn{"input_stats_snapshot", snapshot}},
        {"notice", json::array(), PassedOn{"notice", json::array()}},
    };
    for (const auto& c : cases) {
        const SettingsUpdate read = ReadUpdate(c.type, c.message);
        EXPECT_EQ(read, c.update) << c.type << " " << c.message.dump();
        EXPECT_EQ(UpdateName(read), c.type);
    }
    EXPECT_EQ(UpdateName(HotkeyStatuses{}), "hotkey_statuses");
}

TEST(SettingsUpdates, ApplyingSetsTheDraftsPartsAndReachesOnlyTheListenerOfItsName) {
    Draft draft;
    std::vector<std::string> heard;
    draft.listeners["action_run"] = ListenFor<ActionRunState>(
        [&](const ActionRunState& run) { heard.push_back("run " + std::to_string(run.editorSerial)); });
    draft.listeners["input_stats_snapshot"] =
        ListenFor<PassedOn>([&](const PassedOn& update) { heard.push_back(update.message.dump()); });
    // A listener under a name gets nothing of another type.
    draft.listeners["clock"] = ListenFor<NoticeShown>([&](const NoticeShown&) { heard.push_back("wrong"); });

    ApplyUpdate(draft, ActionRunState{true, false, "", 2});
    EXPECT_TRUE(draft.actionRunning);
    ApplyUpdate(draft, ActionRunState{false, true, "", 3});
    EXPECT_FALSE(draft.actionRunning);
    ApplyUpdate(draft, PassedOn{"input_stats_snapshot", {{"n", 1}}});
    ApplyUpdate(draft, PassedOn{"schedule_runtime_update", {{"n", 2}}});
    ApplyUpdate(draft, ClockTick{});
    ApplyUpdate(draft, NoticeShown{"no listener", false, std::nullopt});
    EXPECT_EQ(heard, (std::vector<std::string>{"run 2", "run 3", R"({"n":1})"}));
}

TEST(SettingsUpdates, HotkeyStatusesReachTheLabelsThatExist) {
    Draft draft;
    auto first = lumo::Text::create("old", 14.0f, lumo::ColorSpec{});
    auto third = lumo::Text::create("", 14.0f, lumo::ColorSpec{});
    draft.hotkeyLabels["hotkey/0"] = first;
    draft.hotkeyLabels["hotkey/2"] = third;
    {
        auto gone = lumo::Text::create("", 14.0f, lumo::ColorSpec{});
        draft.hotkeyLabels["hotkey/1"] = gone;
    }
    ApplyUpdate(draft, HotkeyStatuses{{"", "Invalid", "Registration failed", "Missing"}});
    EXPECT_EQ(first->text(), "");
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(third->text(), "Registration failed");
    EXPECT_TRUE(third->isVisible());

    ApplyUpdate(draft, HotkeyStatuses{{"Invalid"}});
    EXPECT_EQ(first->text(), "Invalid");
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(third->text(), "Registration failed") << "a hotkey the statuses do not name keeps its line";
}

}  // namespace
}  // namespace quorv::settings
