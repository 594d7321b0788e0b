#include <gtest/gtest.h>

#include <optional>

#include "lumo/platform/frame_pacing.h"
#include "lumo/platform/text_scale.h"

namespace lumo {
namespace {

TEST(FramePacingTest, IntervalFollowsTheMonitorWithinRangeAndTheCap) {
    struct Case {
        std::optional<int> monitorHz;
        int cap;
        double hz;
    };
    const Case cases[] = {
        {144, 60, 60}, {144, 0, 144},   {23, 0, 60},   {1001, 0, 60}, {std::nullopt, 0, 60},
        {24, 0, 24},   {1000, 0, 1000}, {60, 144, 60}, {60, 60, 60},  {23, 30, 30},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(frameIntervalSeconds(c.monitorHz, c.cap), 1.0 / c.hz)
            << "monitor " << c.monitorHz.value_or(-1) << " cap " << c.cap;
    }
}

TEST(FramePacingTest, DeadlineArithmetic) {
    EXPECT_EQ(frameTimeLeftNs(0.016, 1'000'000, 1'000'000), 16'000'000);
    EXPECT_LE(frameTimeLeftNs(0.016, 0, 20'000'000), 0);
    EXPECT_EQ(relativeTimerDueTime(16'000'000), -160'000);
    EXPECT_EQ(relativeTimerDueTime(150), -2) << "rounded up to whole 100-ns units";
    EXPECT_EQ(relativeTimerDueTime(1), -1);
    EXPECT_EQ(relativeTimerDueTime(0), -1) << "at least one unit";
}

TEST(TextScaleTest, PercentIsClampedAndMissingMeansOne) {
    EXPECT_FLOAT_EQ(textScaleFromPercent(150u), 1.5f);
    EXPECT_FLOAT_EQ(textScaleFromPercent(40u), 0.5f);
    EXPECT_FLOAT_EQ(textScaleFromPercent(400u), 3.0f);
    EXPECT_FLOAT_EQ(textScaleFromPercent(100u), 1.0f);
    EXPECT_FLOAT_EQ(textScaleFromPercent(std::nullopt), 1.0f);
}

TEST(TextScaleTest, ThemeLanguageFromTheConfiguredLanguage) {
    EXPECT_EQ(themeLanguageForLocale("zh_CN"), 1);
    EXPECT_EQ(themeLanguageForLocale("zh_TW"), 1);
    EXPECT_EQ(themeLanguageForLocale("en_US"), 0);
    EXPECT_EQ(themeLanguageForLocale("de_DE"), 0);
    EXPECT_EQ(themeLanguageForLocale(""), 0);
    EXPECT_EQ(themeLanguageForLocale(nullptr), 0);
}

}  // namespace
}  // namespace lumo
