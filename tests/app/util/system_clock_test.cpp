// The system clock as the schedules read it: wall time from the epoch and the local time zone.
#include "app/util/clock.h"

#include <ctime>

#include <gtest/gtest.h>

#include "app/util/time_zone_support.h"

namespace quorv {
namespace {

TEST(SystemClock, WallTimeCountsFromTheUnixEpoch) {
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t wall = SystemClock()->WallNow();
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(wall / kWallTicksPerSecond, before - 1);
    EXPECT_LE(wall / kWallTicksPerSecond, after + 1);
}

TEST(SystemClock, LocalTimeRoundTripsUnderUtc) {
    testing::ScopedTimeZone zone("UTC0");
    const LocalTimeZone& local = *SystemClock();
    const std::int64_t seconds = testing::UtcTicks(2026, 2, 28, 23, 59, 30) / kWallTicksPerSecond;
    std::tm broken{};
    ASSERT_TRUE(local.ToLocal(seconds, broken));
    EXPECT_EQ(broken.tm_year, 126);
    EXPECT_EQ(broken.tm_mon, 1);
    EXPECT_EQ(broken.tm_mday, 28);
    EXPECT_EQ(broken.tm_hour, 23);
    // Day 29 of February 2026 is normalised to 1 March.
    broken.tm_mday += 1;
    broken.tm_isdst = -1;
    EXPECT_EQ(local.FromLocal(broken), seconds + 86'400);
}

}  // namespace
}  // namespace quorv
