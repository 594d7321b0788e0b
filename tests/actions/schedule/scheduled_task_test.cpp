#include "actions/schedule/scheduled_task.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "log_capture.h"
#include "schedule_test_support.h"

namespace quorv {
namespace {

using nlohmann::json;
using testing::kMinuteNs;
using testing::kMinuteTicks;
using testing::kSecondTicks;
using testing::LogCapture;
using testing::ScopedTimeZone;
using testing::UtcTicks;

constexpr std::int64_t kSteadyStart = 5'000'000'000'000;  // an arbitrary uptime
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

json Entry(const std::string& trigger) {
    return json{{"id", "t1"}, {"name", "Task"}, {"enabled", true}, {"trigger", trigger}, {"action", "act"}};
}

std::optional<ScheduledTask> Parse(const std::string& trigger, std::int64_t wall) {
    return ParseScheduledTask(Entry(trigger), kSteadyStart, wall, LocalTimeZone());
}

class ScheduleTaskUtc : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"UTC0"};
    const std::int64_t noon_ = UtcTicks(2026, 6, 10, 12, 0);
};

TEST_F(ScheduleTaskUtc, ReadsEachFormWithItsFields) {
    const auto at = Parse("  AT 18:00 ", noon_);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->kind, TriggerKind::At);
    EXPECT_EQ(at->trigger, "AT 18:00");
    EXPECT_EQ(at->hour, 18);
    EXPECT_EQ(at->minute, 0);
    EXPECT_EQ(at->nextDueWall, UtcTicks(2026, 6, 10, 18, 0));
    EXPECT_EQ(at->nextDueSteady, 0);
    EXPECT_EQ(at->id, "t1");
    EXPECT_EQ(at->name, "Task");
    EXPECT_EQ(at->action, "act");

    const auto every = Parse("Every 25M", noon_);
    ASSERT_TRUE(every);
    EXPECT_EQ(every->kind, TriggerKind::Every);
    EXPECT_EQ(every->intervalMs, 1'500'000);
    EXPECT_EQ(every->nextDueSteady, kSteadyStart + 25 * kMinuteNs);
    EXPECT_EQ(every->nextDueWall, 0);

    const auto aligned = Parse("every 120m at :15", noon_);
    ASSERT_TRUE(aligned);
    EXPECT_EQ(aligned->kind, TriggerKind::EveryAligned);
    EXPECT_EQ(aligned->alignedHours, 2);
    EXPECT_EQ(aligned->minute, 15);
    EXPECT_EQ(aligned->nextDueWall, UtcTicks(2026, 6, 10, 12, 15));

    const auto cycle = Parse("CYCLE 25m, 5m", noon_);
    ASSERT_TRUE(cycle);
    EXPECT_EQ(cycle->kind, TriggerKind::Cycle);
    EXPECT_EQ(cycle->phasesMs, (std::vector<std::int64_t>{1'500'000, 300'000}));
    EXPECT_EQ(cycle->cycleTotalMs, 1'800'000);
    EXPECT_EQ(cycle->phaseIndex, 0u);
    EXPECT_EQ(cycle->nextDueSteady, kSteadyStart + 25 * kMinuteNs);
}

TEST_F(ScheduleTaskUtc, InvalidTriggersAreSkippedAndLogged) {
    const char* invalid[] = {"daily 18:00",
                             "at 24:00",
                             "at 18:60",
                             "at 18",
                             "at :30",
                             "at 18 : 00",
                             "every 25",
                             "every 25min",
                             "every 0s",
                             "every -5m",
                             "every 1.5h",
                             "every 25h at :00",
                             "every 2h at :5",
                             "cycle 25m",
                             "cycle 25m,,5m",
                             "cycle 25m,",
                             "cycle 25m,0m",
                             "cycle",
                             "cycle 100000000000d,100000000000d",
                             "every 2111111h"};
    for (const char* trigger : invalid) {
        LogCapture log;
        EXPECT_FALSE(Parse(trigger, noon_)) << trigger;
        EXPECT_EQ(log.Lines().size(), 1u) << trigger;
    }
}

TEST_F(ScheduleTaskUtc, EntriesLeftOutWithoutALogLine) {
    const json entries[] = {
        json::array({1}),
        json("at 18:00"),
        json{{"trigger", "at 18:00"}, {"action", "a"}},  // no "enabled"
        json{{"enabled", false}, {"trigger", "at 18:00"}, {"action", "a"}},
        json{{"enabled", true}, {"trigger", "at 18:00"}, {"action", ""}},
        json{{"enabled", true}, {"trigger", " \t "}, {"action", "a"}},
        json{{"enabled", true}, {"action", "a"}},
    };
    for (const json& entry : entries) {
        LogCapture log;
        EXPECT_FALSE(ParseScheduledTask(entry, kSteadyStart, noon_, LocalTimeZone())) << entry.dump();
        EXPECT_TRUE(log.Lines().empty()) << entry.dump();
    }
    // Empty and repeated ids are accepted.
    json noId = Entry("every 1m");
    noId.erase("id");
    EXPECT_TRUE(ParseScheduledTask(noId, kSteadyStart, noon_, LocalTimeZone()));
}

TEST_F(ScheduleTaskUtc, WrongJsonTypesThrow) {
    for (const char* key : {"enabled", "name", "trigger", "action", "id"}) {
        json entry = Entry("every 1m");
        entry[key] = key == std::string("enabled") ? json("yes") : json(5);
        EXPECT_THROW(ParseScheduledTask(entry, kSteadyStart, noon_, LocalTimeZone()), json::type_error) << key;
    }
}

struct WallCase {
    const char* trigger;
    std::int64_t reference;
    std::int64_t firstDue;
};

TEST_F(ScheduleTaskUtc, FirstDueTimesOfTheWallClockForms) {
    const WallCase cases[] = {
        // Loaded exactly at the time: the next day.
        {"at 18:00", UtcTicks(2026, 6, 10, 18, 0), UtcTicks(2026, 6, 11, 18, 0)},
        {"at 18:00", UtcTicks(2026, 6, 10, 17, 59, 59), UtcTicks(2026, 6, 10, 18, 0)},
        {"at 18:00", UtcTicks(2026, 6, 10, 18, 0) + 2'000'000, UtcTicks(2026, 6, 11, 18, 0)},
        {"at 7:5", UtcTicks(2026, 6, 10, 1, 0), UtcTicks(2026, 6, 10, 7, 5)},
        {"at 00:00", UtcTicks(2026, 12, 31, 23, 0), UtcTicks(2027, 1, 1, 0, 0)},
        {"every 5h at :30", UtcTicks(2026, 6, 10, 21, 0), UtcTicks(2026, 6, 11, 0, 30)},
        {"every 5h at :30", UtcTicks(2026, 6, 10, 20, 30, 40), UtcTicks(2026, 6, 11, 0, 30)},
        {"every 5h at :30", UtcTicks(2026, 6, 10, 10, 29, 59), UtcTicks(2026, 6, 10, 10, 30)},
        {"every 2h at :00", UtcTicks(2026, 6, 10, 13, 10), UtcTicks(2026, 6, 10, 14, 0)},
        {"every 24h at :05", UtcTicks(2026, 2, 28, 0, 5), UtcTicks(2026, 3, 1, 0, 5)},
    };
    for (const WallCase& c : cases) {
        const auto task = Parse(c.trigger, c.reference);
        ASSERT_TRUE(task) << c.trigger;
        EXPECT_EQ(task->nextDueWall, c.firstDue) << c.trigger << " from " << c.reference;
        EXPECT_EQ(NextRunUnixMs(*task, kSteadyStart, c.reference), c.firstDue / 10'000) << c.trigger;
    }
}

TEST_F(ScheduleTaskUtc, DailyTaskFiredTakesTheNextDay) {
    auto task = Parse("at 18:00", UtcTicks(2026, 6, 10, 12, 0));
    ASSERT_TRUE(task);
    const std::int64_t firedAt = UtcTicks(2026, 6, 10, 18, 0) + 2'000'000;  // 18:00:00.2
    ASSERT_TRUE(IsTaskDue(*task, 0, firedAt));
    AdvanceDueTask(*task, 0, firedAt, LocalTimeZone());
    EXPECT_EQ(task->nextDueWall, UtcTicks(2026, 6, 11, 18, 0));
}

TEST_F(ScheduleTaskUtc, AlignedTaskFiredTakesItsFollowingSlot) {
    auto task = Parse("every 2h at :00", UtcTicks(2026, 6, 10, 1, 30));
    ASSERT_TRUE(task);
    ASSERT_EQ(task->nextDueWall, UtcTicks(2026, 6, 10, 2, 0));
    const std::int64_t firedAt = UtcTicks(2026, 6, 10, 2, 0) + 3'000'000;  // 02:00:00.3
    AdvanceDueTask(*task, 0, firedAt, LocalTimeZone());
    EXPECT_EQ(task->nextDueWall, UtcTicks(2026, 6, 10, 4, 0));
}

TEST_F(ScheduleTaskUtc, IntervalHeldUpFiresOnceAndKeepsItsGrid) {
    auto task = Parse("every 10m", noon_);
    ASSERT_TRUE(task);
    const std::int64_t late = kSteadyStart + 35 * kMinuteNs;
    ASSERT_TRUE(IsTaskDue(*task, late, noon_));
    AdvanceDueTask(*task, late, noon_, LocalTimeZone());
    EXPECT_EQ(task->nextDueSteady, kSteadyStart + 40 * kMinuteNs);
    EXPECT_FALSE(IsTaskDue(*task, late, noon_));
    // Due exactly on its grid point: the next point.
    AdvanceDueTask(*task, kSteadyStart + 40 * kMinuteNs, noon_, LocalTimeZone());
    EXPECT_EQ(task->nextDueSteady, kSteadyStart + 50 * kMinuteNs);
}

TEST_F(ScheduleTaskUtc, CyclePhasesAndMissedPhaseEnds) {
    auto pomodoro = Parse("cycle 25m,5m", noon_);
    ASSERT_TRUE(pomodoro);
    std::vector<std::int64_t> fired;
    for (std::int64_t now = kSteadyStart; now <= kSteadyStart + 61 * kMinuteNs; now += kMinuteNs) {
        if (!IsTaskDue(*pomodoro, now, noon_))
            continue;
        fired.push_back((now - kSteadyStart) / kMinuteNs);
        AdvanceDueTask(*pomodoro, now, noon_, LocalTimeZone());
    }
    EXPECT_EQ(fired, (std::vector<std::int64_t>{25, 30, 55, 60}));

    // Not served for ten minutes: fires once and lands on the phase whose end lies after now.
    const struct {
        std::int64_t nowMinutes;
        std::uint64_t phase;
        std::int64_t nextMinutes;
    } cases[] = {{11, 1, 12}, {12, 0, 13}, {10, 1, 12}};
    for (const auto& c : cases) {
        auto cycle = Parse("cycle 1m,2m", noon_);
        ASSERT_TRUE(cycle);
        const std::int64_t now = kSteadyStart + c.nowMinutes * kMinuteNs;
        AdvanceDueTask(*cycle, now, noon_, LocalTimeZone());
        EXPECT_EQ(cycle->phaseIndex, c.phase) << c.nowMinutes;
        EXPECT_EQ(cycle->nextDueSteady, kSteadyStart + c.nextMinutes * kMinuteNs) << c.nowMinutes;
        EXPECT_FALSE(IsTaskDue(*cycle, now, noon_));
    }
}

TEST_F(ScheduleTaskUtc, DueTimesBeyondTheLargestStopThere) {
    // Two due times fit; later ones would pass the largest steady time.
    for (const char* trigger : {"every 1000000h", "cycle 1000000h,1000000h", "cycle 1000000h,1s"}) {
        auto task = Parse(trigger, noon_);
        ASSERT_TRUE(task) << trigger;
        for (int i = 0; i < 6; ++i) {
            const std::int64_t firedAt = task->nextDueSteady;
            ASSERT_TRUE(IsTaskDue(*task, firedAt, noon_)) << trigger << " " << i;
            AdvanceDueTask(*task, firedAt, noon_, LocalTimeZone());
            EXPECT_GT(task->nextDueSteady, firedAt) << trigger << " " << i;
            if (task->nextDueSteady == std::numeric_limits<std::int64_t>::max())
                break;
        }
        EXPECT_EQ(task->nextDueSteady, std::numeric_limits<std::int64_t>::max()) << trigger;
        EXPECT_EQ(RemainingNs(*task, kSteadyStart, noon_, std::numeric_limits<std::int64_t>::max()),
                  std::numeric_limits<std::int64_t>::max() - kSteadyStart)
            << trigger;
    }
}

TEST_F(ScheduleTaskUtc, NextRunOfSteadyTasksInUnixMilliseconds) {
    const auto task = Parse("every 25m", noon_);
    ASSERT_TRUE(task);
    EXPECT_EQ(NextRunUnixMs(*task, kSteadyStart, noon_), noon_ / 10'000 + 1'500'000);
    EXPECT_EQ(NextRunUnixMs(*task, kSteadyStart + 20 * kMinuteNs, noon_ + 20 * kMinuteTicks),
              noon_ / 10'000 + 1'500'000);
    // Overdue: now.
    EXPECT_EQ(NextRunUnixMs(*task, kSteadyStart + 30 * kMinuteNs, noon_ + 30 * kMinuteTicks),
              (noon_ + 30 * kMinuteTicks) / 10'000);
}

// The local clock of a zone with daylight-saving time (UTC+1, UTC+2 from the last Sunday of March to
// the last Sunday of October; in 2026 the changes fall on 29 March and 25 October).
class ScheduleTaskDaylightSaving : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "this C runtime takes no daylight-saving rules from TZ";
#else
        const bool followsRule = ScopedTimeZone::ReadsHour(UtcTicks(2026, 3, 28, 12, 0), 13) &&
                                 ScopedTimeZone::ReadsHour(UtcTicks(2026, 3, 29, 12, 0), 14) &&
                                 ScopedTimeZone::ReadsHour(UtcTicks(2026, 10, 24, 12, 0), 14) &&
                                 ScopedTimeZone::ReadsHour(UtcTicks(2026, 10, 25, 12, 0), 13);
        if (!followsRule)
            GTEST_SKIP() << "the C runtime does not follow the TZ rule";
#endif
    }
    ScopedTimeZone zone_{kCentralEurope};
};

TEST_F(ScheduleTaskDaylightSaving, DueTimesAcrossAChangeUseThatDaysOffset) {
    const WallCase cases[] = {
        // Saturday 19:00 CET; Sunday 18:00 is summer time (16:00 UTC).
        {"at 18:00", UtcTicks(2026, 3, 28, 18, 0), UtcTicks(2026, 3, 29, 16, 0)},
        // Saturday 19:00 CEST; Sunday 18:00 is winter time (17:00 UTC).
        {"at 18:00", UtcTicks(2026, 10, 24, 17, 0), UtcTicks(2026, 10, 25, 17, 0)},
        {"at 06:00", UtcTicks(2026, 3, 28, 12, 0), UtcTicks(2026, 3, 29, 4, 0)},
        // Sunday 01:00 CET; the 05:30 slot is summer time.
        {"every 5h at :30", UtcTicks(2026, 3, 29, 0, 0), UtcTicks(2026, 3, 29, 3, 30)},
        // Saturday 23:00 CEST; 00:05 the next day is still summer time.
        {"every 24h at :05", UtcTicks(2026, 10, 24, 21, 0), UtcTicks(2026, 10, 24, 22, 5)},
        // Saturday 23:00 CET; the change comes at 02:00, so Sunday 00:05 is still winter time.
        {"every 24h at :05", UtcTicks(2026, 3, 28, 22, 0), UtcTicks(2026, 3, 28, 23, 5)},
        {"every 2h at :00", UtcTicks(2026, 10, 25, 5, 0), UtcTicks(2026, 10, 25, 7, 0)},
    };
    for (const WallCase& c : cases) {
        const auto task = Parse(c.trigger, c.reference);
        ASSERT_TRUE(task) << c.trigger;
        EXPECT_EQ(task->nextDueWall, c.firstDue) << c.trigger << " from " << c.reference;
    }
}

TEST_F(ScheduleTaskDaylightSaving, DailyTaskFiredBeforeAChangeKeepsItsClockTime) {
    auto task = Parse("at 18:00", UtcTicks(2026, 3, 28, 12, 0));
    ASSERT_TRUE(task);
    ASSERT_EQ(task->nextDueWall, UtcTicks(2026, 3, 28, 17, 0));
    AdvanceDueTask(*task, 0, UtcTicks(2026, 3, 28, 17, 0) + 2'000'000, LocalTimeZone());
    EXPECT_EQ(task->nextDueWall, UtcTicks(2026, 3, 29, 16, 0));
    AdvanceDueTask(*task, 0, UtcTicks(2026, 3, 29, 16, 0) + 2'000'000, LocalTimeZone());
    EXPECT_EQ(task->nextDueWall, UtcTicks(2026, 3, 30, 16, 0));
}

TEST_F(ScheduleTaskDaylightSaving, DailyTaskInTheRepeatedHourFiresOnce) {
    // 02:30 happens twice on 25 October: 00:30 UTC (summer) and 01:30 UTC (winter).
    auto task = Parse("at 02:30", UtcTicks(2026, 10, 24, 12, 0));
    ASSERT_TRUE(task);
    const std::int64_t first = task->nextDueWall;
    ASSERT_TRUE(first == UtcTicks(2026, 10, 25, 0, 30) || first == UtcTicks(2026, 10, 25, 1, 30));
    AdvanceDueTask(*task, 0, first + 2'000'000, LocalTimeZone());
    EXPECT_EQ(task->nextDueWall, UtcTicks(2026, 10, 26, 1, 30));
}

}  // namespace
}  // namespace quorv
