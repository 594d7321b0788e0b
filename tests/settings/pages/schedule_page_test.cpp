#include "settings/pages/schedule_page.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/sortable.h"
#include "settings/pages/pages_fixture.h"
#include "settings/pages/schedule_status.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PagesFixture;

std::vector<std::string> ScheduleTriggerLabels(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::string> labels;
    for (const auto& button : All<lumo::Button>(root))
        if (button->semanticsRecord().label.starts_with("Edit Trigger "))
            labels.push_back(button->label);
    return labels;
}

std::shared_ptr<lumo::Button> ScheduleButton(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == label || button->semanticsRecord().label == label)
            return button;
    return nullptr;
}

std::vector<std::string> ScheduleTaskIds(const json& config) {
    std::vector<std::string> ids;
    for (const auto& task : config["schedule"]["tasks"])
        ids.push_back(task["id"]);
    return ids;
}

// Runs first in this file: the process's first added task.
TEST(SchedulePage, AddTaskAppendsAnEnabledTaskAndRebuilds) {
    PagesFixture f("/schedule");
    f.Show();
    f.Tap(*ScheduleButton(f.root, "Add Task"));
    const json& tasks = f.Config()["schedule"]["tasks"];
    ASSERT_EQ(tasks.size(), 6u);
    const json& added = tasks.back();
    EXPECT_EQ(added["name"], "New Task");
    EXPECT_EQ(added["enabled"], true);
    EXPECT_EQ(added["trigger"], "every 25m");
    EXPECT_EQ(added["action"], "none");
    const std::string id = added["id"];
    EXPECT_TRUE(id.starts_with("schedule_")) << id;
    EXPECT_TRUE(id.ends_with("_1")) << id;
    EXPECT_GT(id.size(), std::string("schedule_1000000000000000_1").size());
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
    EXPECT_EQ(f.builds, 2);
    EXPECT_EQ(ScheduleTriggerLabels(f.root).back(), "Every 25 Minutes");
    EXPECT_NE(NewScheduleTaskId(), NewScheduleTaskId());
}

TEST(SchedulePage, FreshConfigurationShowsTheFiveDefaultTasks) {
    PagesFixture f("/schedule");
    f.Show();
    EXPECT_EQ(ScheduleTriggerLabels(f.root),
              (std::vector<std::string>{"Cycle \xC2\xB7 25 Minutes / 5 Minutes", "Daily at 18:00", "Daily at 06:00",
                                        "Every 2 Hours \xC2\xB7 Align to :00", "Every 1 Hour \xC2\xB7 Align to :30"}));
    const auto checks = All<lumo::Checkbox>(f.root);
    ASSERT_EQ(checks.size(), 5u);
    for (const auto& check : checks)
        EXPECT_FALSE(check->checked);
    EXPECT_FALSE(All<ScheduleStatus>(f.root).at(0)->isVisible()) << "no runtime status yet";
}

TEST(SchedulePage, MissingOrNullTaskListHasNoRowsAndAddMakesIt) {
    for (const bool null : {false, true}) {
        PagesFixture f("/schedule");
        if (null)
            f.Config()["schedule"]["tasks"] = nullptr;
        else
            f.Config().erase("schedule");
        f.Show();
        EXPECT_TRUE(All<lumo::Checkbox>(f.root).empty());
        f.Tap(*ScheduleButton(f.root, "Add Task"));
        ASSERT_TRUE(f.Config()["schedule"]["tasks"].is_array());
        EXPECT_EQ(f.Config()["schedule"]["tasks"].size(), 1u);
        EXPECT_EQ(All<lumo::Checkbox>(f.root).size(), 1u);
    }
}

TEST(SchedulePage, RowEditsWriteTheDraft) {
    PagesFixture f("/schedule");
    f.Show();
    All<lumo::Checkbox>(f.root).at(1)->onChanged(true);
    EXPECT_EQ(f.Config()["schedule"]["tasks"][1]["enabled"], true);
    test::TypeInto(*All<lumo::TextField>(f.root).at(2), "Lights");
    EXPECT_EQ(f.Config()["schedule"]["tasks"][2]["name"], "Lights");
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "draft_changed"})) << "no rebuild";
}

TEST(SchedulePage, DeleteRemovesTheTaskAndTheRebuildShowsTheRest) {
    PagesFixture f("/schedule");
    f.Show();
    std::vector<std::shared_ptr<lumo::Button>> deletes;
    for (const auto& button : All<lumo::Button>(f.root))
        if (button->semanticsRecord().label == "Delete")
            deletes.push_back(button);
    ASSERT_EQ(deletes.size(), 5u);
    f.Tap(*deletes[0]);
    EXPECT_EQ(ScheduleTaskIds(f.Config()),
              (std::vector<std::string>{"switch_dark_mode_at_18", "switch_light_mode_at_06", "pelvic_floor_helper",
                                        "drink_water_helper"}));
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
    EXPECT_EQ(All<lumo::TextField>(f.root).at(0)->text, f.Config()["schedule"]["tasks"][0]["name"].get<std::string>())
        << "the first row shows the task now first, not the deleted one's text";
}

TEST(SchedulePage, MovingTasks) {
    PagesFixture f("/schedule");
    f.Show();
    const auto before = ScheduleTaskIds(f.Config());
    const struct {
        std::size_t from;
        std::size_t to;
    } ignored[] = {{0, 0}, {4, 5}, {5, 0}, {0, 9}};
    for (const auto& m : ignored)
        MoveTask(f.page, m.from, m.to);
    EXPECT_TRUE(f.posted->empty());
    const auto targets = All<ListDropTarget>(f.root);
    ASSERT_EQ(targets.size(), 5u);
    lumo::KeyEvent up(lumo::kEventKeyDown, lumo::kKeyUp, lumo::kModCtrl);
    targets[0]->interaction().onKey(up);
    lumo::KeyEvent down(lumo::kEventKeyDown, lumo::kKeyDown, lumo::kModCtrl);
    targets[4]->interaction().onKey(down);
    EXPECT_TRUE(f.posted->empty()) << "Ctrl+Up on the first and Ctrl+Down on the last row change nothing";
    EXPECT_EQ(ScheduleTaskIds(f.Config()), before);
    lumo::DragDetails drop;
    drop.data = SortableItem{"/schedule/tasks", 0};
    targets[2]->setFrame({targets[2]->frame().left, targets[2]->frame().top, targets[2]->frame().width, 60});
    drop.localY = 45;
    targets[2]->onAccept(drop);
    EXPECT_EQ(ScheduleTaskIds(f.Config()),
              (std::vector<std::string>{before[1], before[2], before[0], before[3], before[4]}));
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

TEST(SchedulePage, TriggerDialogWritesOnConfirmOnly) {
    PagesFixture f("/schedule");
    f.Show();
    const auto overlay = std::dynamic_pointer_cast<lumo::Overlay>(f.window.root);
    ASSERT_TRUE(overlay);
    auto open = [&] {
        ScheduleButton(f.root, "Edit Trigger \xE5\x96\x9D\xE6\xB0\xB4\xE5\xB0\x8F\xE5\x8A\xA9\xE6\x89\x8B")
            ->interaction()
            .onTap();
        return overlay->entries.back()->content;
    };
    auto press = [&](const std::shared_ptr<lumo::Widget>& dialog, const std::string& label) {
        ScheduleButton(dialog, label)->interaction().onTap();
    };
    auto dialog = open();
    press(dialog, "Fixed Time");
    press(dialog, "Cancel");
    EXPECT_EQ(f.Config()["schedule"]["tasks"][4]["trigger"], "every 1h at :30");
    EXPECT_TRUE(f.posted->empty());

    dialog = open();
    press(dialog, "Fixed Time");
    press(dialog, "Confirm");
    EXPECT_EQ(f.Config()["schedule"]["tasks"][4]["trigger"], "at 18:00");
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});
    EXPECT_EQ(ScheduleTriggerLabels(f.root).back(), "Daily at 18:00") << "relabelled without a rebuild";
    EXPECT_EQ(f.builds, 1);

    dialog = open();
    press(dialog, "Custom");
    press(dialog, "Confirm");
    EXPECT_EQ(f.Config()["schedule"]["tasks"][4]["trigger"], "at 18:00") << "the opened text, unchanged";
}

TEST(SchedulePage, StatusCardFollowsTheRuntimeMessages) {
    PagesFixture f("/schedule");
    f.page.state["schedule_runtime_update"] = {{"type", "schedule_runtime_update"},
                                               {"tasks", {{{"name", "A"}, {"status", "idle"}}}}};
    f.Show();
    const auto card = All<ScheduleStatus>(f.root).at(0);
    EXPECT_TRUE(card->isVisible()) << "the stored status at build";
    EXPECT_EQ(card->tasks.size(), 1u);
    f.Deliver({{"type", "schedule_runtime_update"}, {"tasks", {{{"name", "A"}}, {{"name", "B"}}}}});
    EXPECT_EQ(card->tasks.size(), 2u);
    EXPECT_EQ(card->frame().height, 166);
    f.Deliver({{"type", "clock"}});
    f.Deliver({{"type", "schedule_runtime_update"}, {"tasks", json::array()}});
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->actionTitle("none"), f.page.ActionLabel("none"));
}

TEST(SchedulePage, StatusCardInTheWindowContent) {
    PagesFixture f("/schedule");
    f.ShowShell();
    const auto cards = All<ScheduleStatus>(f.root);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->frame().height, 0) << "hidden before any runtime status";
    f.Deliver({{"type", "schedule_runtime_update"}, {"tasks", {{{"name", "A"}}, {{"name", "B"}}}}});
    EXPECT_TRUE(cards[0]->isVisible());
    EXPECT_EQ(cards[0]->frame().height, 166);
}

TEST(SchedulePage, DeeperPathsGetTheGenericEditor) {
    PagesFixture f("/schedule/tasks/0");
    f.Show();
    EXPECT_TRUE(All<ScheduleStatus>(f.root).empty());
    EXPECT_FALSE(All<lumo::TextField>(f.root).empty());
}

}  // namespace
}  // namespace quorv::settings
