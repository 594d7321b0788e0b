#include "actions/schedule/trigger_text.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorv {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

struct DurationCase {
    const char* text;
    std::optional<std::int64_t> ms;
};

TEST(ScheduleTriggerText, DurationGrammar) {
    const DurationCase cases[] = {
        {"25m", 1'500'000},
        {"1h30m", 5'400'000},
        {"1h 30m", 5'400'000},
        {"90m", 5'400'000},
        {"25 m", 1'500'000},
        {"  2H  ", 7'200'000},
        {"1d", 86'400'000},
        {"45s", 45'000},
        {"0m 5s", 5'000},
        {"1m1m", 120'000},
        {"9223372036854775s", 9'223'372'036'854'775'000},
        {"25", std::nullopt},
        {"25 ", std::nullopt},
        {"25min", std::nullopt},
        {"0s", std::nullopt},
        {"0m", std::nullopt},
        {"-5m", std::nullopt},
        {"+5m", std::nullopt},
        {"1.5h", std::nullopt},
        {"h", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"5x", std::nullopt},
        {"9223372036854775808s", std::nullopt},  // above the 64-bit range
        {"9223372036854776s", std::nullopt},     // the sum would overflow
        {"9223372036854775s 1s", std::nullopt},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(ParseDuration(c.text), c.ms) << '"' << c.text << '"';
    }
}

struct ClockCase {
    const char* text;
    std::optional<std::pair<std::int32_t, std::int32_t>> clock;
};

TEST(ScheduleTriggerText, ClockTimes) {
    using Clock = std::pair<std::int32_t, std::int32_t>;
    const ClockCase cases[] = {
        {"18:00", Clock{18, 0}},   {" 18:00 ", Clock{18, 0}}, {"7:5", Clock{7, 5}},  {"007:05", Clock{7, 5}},
        {"0:0", Clock{0, 0}},      {"23:59", Clock{23, 59}},  {"24:00", std::nullopt}, {"18:60", std::nullopt},
        {"18", std::nullopt},      {":30", std::nullopt},     {"18:", std::nullopt},   {"18 : 00", std::nullopt},
        {"+7:00", std::nullopt},   {"-1:00", std::nullopt},   {"7:-1", std::nullopt},  {"7:00:00", std::nullopt},
    };
    for (const ClockCase& c : cases) {
        EXPECT_EQ(ParseClockTime(c.text), c.clock) << '"' << c.text << '"';
    }
}

TEST(ScheduleTriggerText, AlignedEveryForms) {
    using Aligned = std::pair<std::int32_t, std::int32_t>;
    const ClockCase cases[] = {
        {"every 2h at :00", Aligned{2, 0}},
        {"every 120m at :15", Aligned{2, 15}},
        {"EVERY 1H AT :30", Aligned{1, 30}},
        {"every 1d at :00", Aligned{24, 0}},
        {"every 24h at :05", Aligned{24, 5}},
        {"every 2h at  :59 ", Aligned{2, 59}},
        {"every 25h at :00", std::nullopt},
        {"every 90m at :00", std::nullopt},
        {"every 2h at :5", std::nullopt},
        {"every 2h at :60", std::nullopt},
        {"every 2h at 00", std::nullopt},
        {"every 2h", std::nullopt},
        {"every at :00", std::nullopt},
        {"every 0h at :00", std::nullopt},
        {"at 2h at :00", std::nullopt},
    };
    for (const ClockCase& c : cases) {
        EXPECT_EQ(ParseAlignedEvery(c.text), c.clock) << '"' << c.text << '"';
    }
}

TEST(ScheduleTriggerText, SteadyDeadlineNeverOverflows) {
    EXPECT_TRUE(FitsSteadyDeadline(0, 1));
    EXPECT_FALSE(FitsSteadyDeadline(0, 0));
    EXPECT_FALSE(FitsSteadyDeadline(0, -1));
    EXPECT_TRUE(FitsSteadyDeadline(0, kMax / 1'000'000));
    EXPECT_FALSE(FitsSteadyDeadline(0, kMax / 1'000'000 + 1));
    // Close to the end of the steady range only short durations still fit.
    EXPECT_TRUE(FitsSteadyDeadline(kMax - 2'000'000, 1));
    EXPECT_FALSE(FitsSteadyDeadline(kMax - 2'000'000, 3));
    EXPECT_FALSE(FitsSteadyDeadline(-5, kMax / 1'000'000 + 1));
}

TEST(ScheduleTriggerText, TextHelpers) {
    EXPECT_EQ(TrimSpaces(" \t\r\n\v\fa b\t "), "a b");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(SplitComma("25m, 5m ,,"), (std::vector<std::string>{"25m", "5m", "", ""}));
    EXPECT_EQ(SplitComma(""), (std::vector<std::string>{""}));
    EXPECT_EQ(ParseWholeInt("-12"), -12);
    EXPECT_EQ(ParseWholeInt("2147483648"), std::nullopt);
    EXPECT_EQ(ParseWholeInt(" 1"), std::nullopt);
    EXPECT_EQ(ParseWholeInt(""), std::nullopt);
}

}  // namespace
}  // namespace quorv
