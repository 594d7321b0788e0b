#include "base/steady_clock.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(SteadyClock, CounterConversion) {
    struct Case {
        std::int64_t counter, frequency, expected;
    };
    const Case cases[] = {
        {12345, 10'000'000, 1'234'500},
        {24'000'000, 24'000'000, 1'000'000'000},
        {3, 24'000'000, 125},
        {3'000'000'000'000LL, 3'000'000, 1'000'000'000'000'000LL},
        {4'500'000, 3'000'000, 1'500'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::CounterToNanoseconds(c.counter, c.frequency), c.expected);
    const std::int64_t a = SystemSteadyClock().SteadyNow();
    const std::int64_t b = SystemSteadyClock().SteadyNow();
    EXPECT_LE(a, b);
}

TEST(SteadyClock, ManualClockMovesOnlyWhenTold) {
    ManualSteadyClock clock(2'000'000);
    EXPECT_EQ(clock.SteadyNow(), 2'000'000);
    EXPECT_EQ(clock.SteadyMs(), 2);
    clock.AdvanceMs(1.5);
    EXPECT_EQ(clock.SteadyNow(), 3'500'000);
    clock.AdvanceNs(7);
    EXPECT_EQ(clock.SteadyNow(), 3'500'007);
}

}  // namespace
}  // namespace base
