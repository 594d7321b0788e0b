#include "actions/schedule/schedule_state.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "schedule_test_support.h"

namespace quorv {
namespace {

using nlohmann::json;
using testing::FakeScheduleClock;
using testing::FakeScheduleTimer;
using testing::FakeTimerArmed;
using testing::FireFakeTimer;
using testing::kMinuteNs;
using testing::kSecondTicks;
using testing::ScopedTimeZone;
using testing::UtcTicks;

constexpr std::int64_t kSecondNs = 1'000'000'000;

json TaskJson(const std::string& id, const std::string& trigger) {
    return json{{"id", id}, {"name", "Name " + id}, {"enabled", true}, {"trigger", trigger}, {"action", "act_" + id}};
}

json ConfigJson(std::vector<json> tasks) {
    return json{{"schedule", {{"enabled", false}, {"tasks", json(std::move(tasks))}}}};
}

const json* FindItem(const json& document, const std::string& id) {
    for (const json& item : document.at("tasks")) {
        if (item.at("id") == id)
            return &item;
    }
    return nullptr;
}

class ScheduleStateTest : public ::testing::Test {
protected:
    ScheduleStateTest() {
        state_ = std::make_shared<ScheduleState>(std::make_unique<FakeScheduleTimer>(timer_), clock_);
    }
    // The pending wait holds the state, as on the worker: the final stop releases it.
    ~ScheduleStateTest() override { state_->Stop(); }

    void InstallRecordingRunner() {
        state_->SetRunner([this](const ScheduleTaskContext& context) { fired_.push_back(context.id); });
    }

    // Moves time on and lets the timer expire, as the worker would.
    void AdvanceAndFire(std::int64_t nanoseconds) {
        clock_->Advance(nanoseconds);
        FireFakeTimer(*timer_);
    }

    std::int64_t NowMs() const { return clock_->WallNow() / 10'000; }

    ScopedTimeZone zone_{"UTC0"};
    std::shared_ptr<FakeScheduleClock> clock_ =
        std::make_shared<FakeScheduleClock>(7'000'000'000'000, UtcTicks(2026, 6, 10, 12, 0));
    std::shared_ptr<FakeScheduleTimer::Shared> timer_ = std::make_shared<FakeScheduleTimer::Shared>();
    std::shared_ptr<ScheduleState> state_;
    std::vector<std::string> fired_;
};

TEST_F(ScheduleStateTest, NoTimerUntilARunnerIsInstalled) {
    state_->Begin(ConfigJson({TaskJson("a", "every 25m"), TaskJson("b", "at 18:00")}));
    EXPECT_EQ(state_->Tasks().size(), 2u);
    EXPECT_FALSE(FakeTimerArmed(*timer_));
    InstallRecordingRunner();
    ASSERT_TRUE(FakeTimerArmed(*timer_));
    EXPECT_EQ(timer_->waitNs, 60 * kSecondNs);
}

TEST_F(ScheduleStateTest, MissingOrMalformedSectionMeansNoTasksAndNoTimer) {
    InstallRecordingRunner();
    const json configs[] = {json(),
                            json::object(),
                            json::array(),
                            json{{"schedule", 5}},
                            json{{"schedule", json::object()}},
                            json{{"schedule", {{"tasks", json::object()}}}},
                            json{{"schedule", {{"tasks", "every 1m"}}}},
                            ConfigJson({})};
    for (const json& config : configs) {
        state_->Begin(ConfigJson({TaskJson("a", "every 1m")}));
        ASSERT_TRUE(FakeTimerArmed(*timer_));
        state_->Rebuild(config);
        EXPECT_TRUE(state_->Tasks().empty()) << config.dump();
        EXPECT_FALSE(FakeTimerArmed(*timer_)) << config.dump();
    }
}

TEST_F(ScheduleStateTest, TimerWaitsForTheEarliestTaskWithinOneMsAndOneMinute) {
    InstallRecordingRunner();
    struct Case {
        std::vector<json> tasks;
        std::int64_t waitNs;
    } cases[] = {
        {{TaskJson("a", "every 25m")}, 60 * kSecondNs},
        {{TaskJson("a", "every 25m"), TaskJson("b", "every 45s")}, 45 * kSecondNs},
        {{TaskJson("a", "every 1d"), TaskJson("b", "at 12:00")}, 60 * kSecondNs},  // next day
        {{TaskJson("a", "every 1d"), TaskJson("b", "every 1h at :00")}, 60 * kSecondNs},
        {{TaskJson("a", "cycle 10s,1h")}, 10 * kSecondNs},
    };
    for (const Case& c : cases) {
        state_->Rebuild(ConfigJson(c.tasks));
        EXPECT_EQ(timer_->waitNs, c.waitNs) << json(c.tasks).dump();
    }

    // A wall-clock task 30 s away.
    clock_->SetWall(UtcTicks(2026, 6, 10, 12, 59, 30));
    state_->Rebuild(ConfigJson({TaskJson("a", "every 1d"), TaskJson("b", "every 1h at :00")}));
    EXPECT_EQ(timer_->waitNs, 30 * kSecondNs);

    // Overdue: the shortest wait.
    state_->Rebuild(ConfigJson({TaskJson("a", "every 1s")}));
    clock_->Advance(5 * kSecondNs);
    state_->ArmTimer();
    EXPECT_EQ(timer_->waitNs, 1'000'000);
}

TEST_F(ScheduleStateTest, DueTasksReachTheRunnerInConfigurationOrder) {
    state_->Begin(ConfigJson({TaskJson("c", "every 1m"), TaskJson("late", "every 2m"), TaskJson("a", "every 1m"),
                              TaskJson("b", "cycle 1m,1m")}));
    InstallRecordingRunner();
    AdvanceAndFire(kMinuteNs);
    EXPECT_EQ(fired_, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_TRUE(FakeTimerArmed(*timer_));
}

TEST_F(ScheduleStateTest, IntervalStalledFor35MinutesFiresOnce) {
    state_->Begin(ConfigJson({TaskJson("a", "every 10m")}));
    InstallRecordingRunner();
    AdvanceAndFire(35 * kMinuteNs);
    EXPECT_EQ(fired_.size(), 1u);
    state_->RecordCompletion("a", true, "");
    // Back on its own grid: 40 minutes after the load.
    AdvanceAndFire(5 * kMinuteNs - 1);
    EXPECT_EQ(fired_.size(), 1u);
    AdvanceAndFire(1);
    EXPECT_EQ(fired_.size(), 2u);
}

TEST_F(ScheduleStateTest, ChangingTheSectionRestartsIntervals) {
    const json config = ConfigJson({TaskJson("a", "every 25m")});
    state_->Begin(config);
    InstallRecordingRunner();
    AdvanceAndFire(20 * kMinuteNs);
    state_->Rebuild(config);
    AdvanceAndFire(20 * kMinuteNs);
    EXPECT_TRUE(fired_.empty());
    AdvanceAndFire(5 * kMinuteNs);
    EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(ScheduleStateTest, AMistypedEntryIsSkippedAndTheOthersStillRun) {
    state_->Begin(ConfigJson({TaskJson("a", "every 1m"), TaskJson("b", "every 1m")}));
    InstallRecordingRunner();
    json changed = ConfigJson({TaskJson("c", "every 1m")});
    for (const json& bad : {json{{"enabled", "true"}, {"trigger", "every 1s"}, {"action", "x"}},
                            json{{"enabled", true}, {"trigger", 5}, {"action", "x"}},
                            json{{"id", "z"}, {"enabled", true}, {"trigger", "every 1s"}, {"action", json::array()}}}) {
        changed["schedule"]["tasks"].push_back(bad);
    }
    changed["schedule"]["tasks"].push_back(TaskJson("d", "every 1m"));
    EXPECT_NO_THROW(state_->Rebuild(changed));
    ASSERT_EQ(state_->Tasks().size(), 2u);
    EXPECT_EQ(state_->Tasks()[0].id, "c");
    EXPECT_EQ(state_->Tasks()[1].id, "d");
    AdvanceAndFire(kMinuteNs);
    EXPECT_EQ(fired_, (std::vector<std::string>{"c", "d"}));
}

TEST_F(ScheduleStateTest, AFailingRunnerCallDoesNotKeepTheOthersBack) {
    state_->Begin(ConfigJson({TaskJson("a", "every 1m"), TaskJson("b", "every 1m")}));
    state_->SetRunner([this](const ScheduleTaskContext& context) {
        fired_.push_back(context.id);
        if (context.id == "a")
            throw std::runtime_error("post failed");
    });
    AdvanceAndFire(kMinuteNs);
    EXPECT_EQ(fired_, (std::vector<std::string>{"a", "b"}));
    // The failed hand-over left no run behind: "a" fires again at its next due time.
    AdvanceAndFire(kMinuteNs);
    EXPECT_EQ(fired_, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(ScheduleStateTest, AnUnfinishedRunIsNotStartedAgain) {
    state_->Begin(ConfigJson({TaskJson("a", "every 1m")}));
    InstallRecordingRunner();
    AdvanceAndFire(kMinuteNs);
    ASSERT_EQ(fired_.size(), 1u);
    state_->RecordDispatch(ScheduleTaskContext{"a", "Name a", "act_a", "every 1m"});
    state_->RecordStart("a");
    for (int minute = 0; minute < 3; ++minute)
        AdvanceAndFire(kMinuteNs);
    EXPECT_EQ(fired_.size(), 1u);
    const json document = state_->BuildRuntimeJson();
    const json* item = FindItem(document, "a");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->at("status"), "running");
    EXPECT_EQ(item->at("skipped_runs"), 3);

    state_->RecordCompletion("a", true, "");
    AdvanceAndFire(kMinuteNs);
    EXPECT_EQ(fired_.size(), 2u);
    // A new run starts its count over.
    EXPECT_EQ(FindItem(state_->RecordDispatch(ScheduleTaskContext{"a", "Name a", "act_a", "every 1m"}), "a")
                  ->at("skipped_runs"),
              0);
}

TEST_F(ScheduleStateTest, ARunThatNeverReportsBackIsEventuallyTakenAsLost) {
    state_->Begin(ConfigJson({TaskJson("a", "every 1m")}));
    InstallRecordingRunner();
    for (int minute = 0; minute < 12; ++minute)
        AdvanceAndFire(kMinuteNs);
    // Handed over at minute 1, given up ten minutes later.
    EXPECT_EQ(fired_.size(), 2u);
}

TEST_F(ScheduleStateTest, StopEndsFiringForGood) {
    state_->Begin(ConfigJson({TaskJson("a", "every 1m")}));
    InstallRecordingRunner();
    state_->Stop();
    EXPECT_FALSE(FakeTimerArmed(*timer_));
    InstallRecordingRunner();
    state_->Rebuild(ConfigJson({TaskJson("a", "every 1m")}));
    EXPECT_FALSE(FakeTimerArmed(*timer_));
    clock_->Advance(kMinuteNs);
    state_->OnTimer(false, 0);
    EXPECT_TRUE(fired_.empty());
}

TEST_F(ScheduleStateTest, WallClockTasksFollowChangesOfTheSystemClock) {
    state_->Begin(ConfigJson({TaskJson("a", "at 18:00")}));
    InstallRecordingRunner();
    // Set back: the due time stays and the task waits for the clock to reach it.
    clock_->SetWall(UtcTicks(2026, 6, 10, 8, 0));
    FireFakeTimer(*timer_);
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(state_->Tasks()[0].nextDueWall, UtcTicks(2026, 6, 10, 18, 0));
    // Set forward past the due time: fires at the next wake and takes the next day's time.
    clock_->SetWall(UtcTicks(2026, 6, 10, 21, 0));
    FireFakeTimer(*timer_);
    EXPECT_EQ(fired_.size(), 1u);
    EXPECT_EQ(state_->Tasks()[0].nextDueWall, UtcTicks(2026, 6, 11, 18, 0));
}

TEST_F(ScheduleStateTest, WaitingTasksAreListedWithTheirNextRun) {
    state_->Begin(ConfigJson({TaskJson("a", "every 25m"), TaskJson("b", "at 18:00"), TaskJson("off", "every 1m")}));
    const json document = state_->BuildRuntimeJson();
    EXPECT_EQ(document.at("type"), "schedule_runtime_update");
    EXPECT_EQ(document.at("active_count"), 0);
    EXPECT_EQ(document.at("task_count"), 3);
    ASSERT_EQ(document.at("tasks").size(), 3u);
    const json* a = FindItem(document, "a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->at("status"), "waiting");
    EXPECT_EQ(a->at("name"), "Name a");
    EXPECT_EQ(a->at("action"), "act_a");
    EXPECT_EQ(a->at("trigger"), "every 25m");
    EXPECT_EQ(a->at("started_at_ms"), 0);
    EXPECT_EQ(a->at("finished_at_ms"), 0);
    EXPECT_EQ(a->at("error"), "");
    EXPECT_EQ(a->at("next_run_at_ms"), NowMs() + 25 * 60'000);
    EXPECT_EQ(FindItem(document, "b")->at("next_run_at_ms"), UtcTicks(2026, 6, 10, 18, 0) / 10'000);
    // Waiting tasks come soonest first.
    EXPECT_EQ(document.at("tasks")[0].at("id"), "off");
    EXPECT_EQ(document.at("tasks")[2].at("id"), "b");
}

TEST_F(ScheduleStateTest, ASuccessfulRunGoesThroughItsStatusesAndExpires) {
    state_->Begin(ConfigJson({TaskJson("a", "every 25m")}));
    const ScheduleTaskContext context{"a", "Name a", "act_a", "every 25m"};
    const std::int64_t dispatchedAt = NowMs();

    json document = state_->RecordDispatch(context);
    EXPECT_EQ(FindItem(document, "a")->at("status"), "dispatching");
    EXPECT_EQ(FindItem(document, "a")->at("started_at_ms"), dispatchedAt);
    EXPECT_EQ(document.at("active_count"), 1);

    clock_->Advance(kSecondNs);
    document = state_->RecordStart("a");
    EXPECT_EQ(FindItem(document, "a")->at("status"), "running");
    EXPECT_EQ(FindItem(document, "a")->at("started_at_ms"), dispatchedAt);
    EXPECT_EQ(FindItem(document, "a")->at("finished_at_ms"), 0);

    clock_->Advance(kSecondNs);
    document = state_->RecordCompletion("a", true, "");
    const std::int64_t finishedAt = NowMs();
    EXPECT_EQ(FindItem(document, "a")->at("status"), "success");
    EXPECT_EQ(FindItem(document, "a")->at("finished_at_ms"), finishedAt);
    EXPECT_EQ(document.at("active_count"), 0);
    EXPECT_EQ(document.at("tasks").size(), 1u);

    clock_->Advance(15 * kSecondNs);
    EXPECT_EQ(FindItem(state_->BuildRuntimeJson(), "a")->at("status"), "success");
    clock_->Advance(1'000'000);
    document = state_->BuildRuntimeJson();
    EXPECT_EQ(FindItem(document, "a")->at("status"), "waiting");
    EXPECT_EQ(document.at("tasks").size(), 1u);
    // A late end report finds no entry and changes nothing.
    document = state_->RecordCompletion("a", false, "late");
    EXPECT_EQ(FindItem(document, "a")->at("status"), "waiting");
}

TEST_F(ScheduleStateTest, AFailedRunKeepsItsMessageUntilTheNextDispatch) {
    state_->Begin(ConfigJson({TaskJson("a", "every 25m")}));
    const ScheduleTaskContext context{"a", "Name a", "act_a", "every 25m"};
    state_->RecordDispatch(context);
    state_->RecordStart("a");
    json document = state_->RecordCompletion("a", false, "Lua action timed out");
    EXPECT_EQ(FindItem(document, "a")->at("status"), "error");
    EXPECT_EQ(FindItem(document, "a")->at("error"), "Lua action timed out");
    clock_->Advance(10 * kSecondNs);
    EXPECT_EQ(FindItem(state_->BuildRuntimeJson(), "a")->at("error"), "Lua action timed out");
    document = state_->RecordDispatch(context);
    EXPECT_EQ(FindItem(document, "a")->at("status"), "dispatching");
    EXPECT_EQ(FindItem(document, "a")->at("error"), "");
}

TEST_F(ScheduleStateTest, ActiveRunsAreCountedAndListedFirst) {
    state_->Begin(ConfigJson({TaskJson("a", "every 25m"), TaskJson("b", "every 25m"), TaskJson("c", "every 1m")}));
    state_->RecordDispatch(ScheduleTaskContext{"a", "Name a", "act_a", "every 25m"});
    state_->RecordStart("a");
    clock_->Advance(kSecondNs);
    const json document = state_->RecordDispatch(ScheduleTaskContext{"b", "Name b", "act_b", "every 25m"});
    EXPECT_EQ(document.at("active_count"), 2);
    EXPECT_TRUE(document.at("has_active").get<bool>());
    const json& tasks = document.at("tasks");
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].at("status"), "running");
    EXPECT_EQ(tasks[1].at("status"), "dispatching");
    EXPECT_EQ(tasks[2].at("status"), "waiting");
}

TEST_F(ScheduleStateTest, ARemovedTaskStaysListedUntilItsRunExpires) {
    state_->Begin(ConfigJson({TaskJson("a", "every 25m"), TaskJson("b", "every 25m")}));
    state_->RecordDispatch(ScheduleTaskContext{"a", "Name a", "act_a", "every 25m"});
    state_->Rebuild(ConfigJson({TaskJson("b", "every 25m")}));
    json document = state_->BuildRuntimeJson();
    ASSERT_TRUE(FindItem(document, "a"));
    EXPECT_EQ(FindItem(document, "a")->at("next_run_at_ms"), 0);
    EXPECT_EQ(FindItem(document, "a")->at("status"), "dispatching");
    EXPECT_EQ(document.at("task_count"), 1);
    state_->RecordCompletion("a", true, "");
    clock_->Advance(16 * kSecondNs);
    document = state_->BuildRuntimeJson();
    EXPECT_FALSE(FindItem(document, "a"));
    EXPECT_EQ(document.at("tasks").size(), 1u);
}

}  // namespace
}  // namespace quorv
