#include "devices/log_budget.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

using namespace std::chrono_literals;

TEST(LogBudgetTest, AtMostTheLimitInAPeriodAndTheLeftOutCountedOnTheNextLine) {
    LogBudget budget(3, 10s);
    const LogBudget::Clock::time_point start(1000h);
    const struct {
        std::chrono::milliseconds at;
        bool written;
        std::size_t leftOut;
    } steps[] = {
        {0ms, true, 0},     {1ms, true, 0},     {2ms, true, 0},     {3ms, false, 0},     {9999ms, false, 0},
        {10000ms, true, 2}, {10001ms, true, 0}, {10002ms, true, 0}, {10003ms, false, 0}, {25000ms, true, 1},
    };
    for (const auto& step : steps) {
        std::size_t leftOut = 99;
        EXPECT_EQ(budget.Take(start + step.at, leftOut), step.written) << step.at.count();
        EXPECT_EQ(leftOut, step.leftOut) << step.at.count();
    }
}

}  // namespace
}  // namespace quorv
