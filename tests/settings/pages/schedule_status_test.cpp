#include "settings/pages/schedule_status.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::PageFixture;

constexpr std::int64_t kStatusNow = 1800000000000;

TEST(ScheduleStatus, ReadoutOfEachStage) {
    PageFixture f("/schedule");
    const struct {
        const char* name;
        json task;
        const char* stage;
        const char* label;
        const char* time;
        double progress;
    } cases[] = {
        {"waiting with 12:30 left",
         {{"status", "waiting"}, {"trigger", "every 25m"}, {"next_run_at_ms", kStatusNow + 750000}},
         "Waiting",
         "Countdown",
         "0:12:30",
         0.5},
        {"waiting, next run passed",
         {{"status", "waiting"}, {"trigger", "every 25m"}, {"next_run_at_ms", kStatusNow - 5}},
         "Waiting",
         "Countdown",
         "0:00:00",
         0.96},
        {"waiting on a daily interval",
         {{"status", "waiting"}, {"trigger", "every 1d"}, {"next_run_at_ms", kStatusNow + 43200000}},
         "Waiting",
         "Countdown",
         "12:00:00",
         0.5},
        {"waiting without a duration",
         {{"status", "waiting"}, {"trigger", "at 18:00"}, {"next_run_at_ms", kStatusNow + 900000}},
         "Waiting",
         "Countdown",
         "0:15:00",
         0.75},
        {"running just started",
         {{"status", "running"}, {"started_at_ms", kStatusNow}},
         "Running",
         "Elapsed",
         "0:00:00",
         0.4},
        {"running 6.24 s",
         {{"status", "running"}, {"started_at_ms", kStatusNow - 6240}},
         "Running",
         "Elapsed",
         "0:00:06",
         0.92},
        {"running long",
         {{"status", "running"}, {"started_at_ms", kStatusNow - 97200000}},
         "Running",
         "Elapsed",
         "27:00:00",
         0.92},
        {"running without a start", {{"status", "running"}}, "Running", "Elapsed", "0:00:00", 0.4},
        {"dispatching", {{"status", "dispatching"}}, "Dispatching", "Elapsed", "0:00:00", 0.22},
        {"success",
         {{"status", "success"}, {"started_at_ms", kStatusNow - 9000}, {"finished_at_ms", kStatusNow - 4000}},
         "Completed",
         "Elapsed",
         "0:00:05",
         1},
        {"error", {{"status", "error"}, {"error", "boom"}}, "Failed", "Elapsed", "0:00:00", 1},
        {"no status", json::object(), "Idle", "Elapsed", "0:00:00", 0},
        {"unknown status", {{"status", "paused"}}, "settings.schedule.runtime_stage_paused", "Elapsed", "0:00:00", 0},
    };
    for (const auto& c : cases) {
        const ScheduleReadout r = ReadScheduleTask(f.page, c.task, kStatusNow);
        EXPECT_EQ(r.stage, c.stage) << c.name;
        EXPECT_EQ(r.timeLabel, c.label) << c.name;
        EXPECT_EQ(r.timeValue, c.time) << c.name;
        EXPECT_NEAR(r.progress, c.progress, 1e-9) << c.name;
    }
}

TEST(ScheduleStatus, WaitIntervalTakesTheFirstDurationThatCoversTheRest) {
    EXPECT_EQ(ScheduleWaitInterval("every 25m", 1), 1500000);
    EXPECT_EQ(ScheduleWaitInterval("cycle 25m,5m", 1501000), 1500000);
    EXPECT_EQ(ScheduleWaitInterval("cycle 5m,25m", 1000000), 1500000);
    EXPECT_EQ(ScheduleWaitInterval("cycle 5m,25m", 9000000), 1500000) << "none covers: the last one";
    EXPECT_EQ(ScheduleWaitInterval("every 1.5s", 0), 1500);
    EXPECT_EQ(ScheduleWaitInterval("every 300ms", 0), 300);
    EXPECT_EQ(ScheduleWaitInterval("every 2d", 0), 172800000);
    EXPECT_EQ(ScheduleWaitInterval("every 0m", 0), 3600000);
    EXPECT_EQ(ScheduleWaitInterval("at 18:00", 0), 3600000);
}

TEST(ScheduleStatus, CardFollowsTheRuntimeMessages) {
    PageFixture f("/schedule");
    ScheduleStatus card(f.page);
    card.Update(json::object());
    EXPECT_FALSE(card.isVisible());
    const json one = {{"name", "A"}, {"status", "idle"}};
    card.Update({{"tasks", {one}}});
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.layoutBox().height().value, 144);
    card.Update({{"tasks", {{{"status", "error"}, {"error", "boom"}}}}});
    EXPECT_EQ(card.layoutBox().height().value, 166);
    card.Update({{"tasks", {one, one}}});
    EXPECT_EQ(card.layoutBox().height().value, 166);
    card.selected = 1;
    card.Update({{"tasks", {one, one, one}}});
    EXPECT_EQ(card.selected, 1u) << "kept while the list is long enough";
    card.Update({{"tasks", {one}}});
    EXPECT_EQ(card.selected, 0u);
    card.Update({{"tasks", json::array()}});
    EXPECT_FALSE(card.isVisible());
}

TEST(ScheduleStatus, AClickOnTheDotLineSelectsATask) {
    PageFixture f("/schedule");
    auto card = std::make_shared<ScheduleStatus>(f.page);
    card->Update({{"tasks", {{{"name", "A"}}, {{"name", "B"}}}}});
    card->setFrame({card->frame().left, card->frame().top, 600, 166});
    const struct {
        float x;
        float y;
        int button;
        std::size_t selected;
        bool handled;
    } presses[] = {
        {40, 166 - 34, lumo::kButtonPrimary, 1, true},  {20, 166 - 34, lumo::kButtonPrimary, 0, true},
        {40, 166 - 44, lumo::kButtonPrimary, 0, false}, {40, 166 - 34, lumo::kButtonSecondary, 0, false},
        {60, 166 - 34, lumo::kButtonPrimary, 0, false}, {10, 166 - 34, lumo::kButtonPrimary, 0, false},
    };
    for (const auto& p : presses) {
        card->selected = 0;
        lumo::MouseEvent press(lumo::kEventMouseDown, p.x, p.y, p.button);
        card->onEvent(press);
        EXPECT_EQ(card->selected, p.selected) << p.x << "," << p.y;
        if (p.handled)
            EXPECT_TRUE(press.handled) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace quorv::settings
