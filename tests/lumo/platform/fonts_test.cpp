#include "lumo/platform/fonts.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "lumo/core/theme.h"

namespace lumo {
namespace {

TEST(FontTest, SizeRuleReplacesUnusableSizesByOne) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float given;
        float stored;
    } cases[] = {{0.0f, 1.0f}, {-3.0f, 1.0f}, {inf, 1.0f}, {-inf, 1.0f}, {nan, 1.0f}, {0.5f, 0.5f}, {22.0f, 22.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Font("x", c.given).size(), c.stored) << c.given;
        Font font;
        font.setSize(c.given);
        EXPECT_EQ(font.size(), c.stored) << c.given;
    }
    const Font defaults;
    EXPECT_EQ(defaults.family(), "default");
    EXPECT_EQ(defaults.size(), 14.0f);
    EXPECT_EQ(defaults.weight, 400);
    EXPECT_FALSE(defaults.italic);
}

TEST(FontTest, FamilyResolvesThroughTheTheme) {
    Theme theme;
    const struct {
        std::string themeFamily;
        std::string fontFamily;
        std::u16string resolved;
    } cases[] = {
        {"Microsoft YaHei", "default", u"Microsoft YaHei"},
        {"Microsoft YaHei", "", u"Microsoft YaHei"},
        {"", "default", u"Segoe UI"},
        {"Microsoft YaHei", "Consolas", u"Consolas"},
        {"", "Consolas", u"Consolas"},
    };
    for (const auto& c : cases) {
        theme.fontFamily = c.themeFamily;
        EXPECT_EQ(resolveFontFamily(Font(c.fontFamily, 12), theme.fontFamily), c.resolved)
            << c.themeFamily << "/" << c.fontFamily;
    }
    EXPECT_EQ(resolveFontFamily(Font()), u"Microsoft YaHei");
}

TEST(FontTest, MeasuringAnEmptyTextGivesZero) {
    EXPECT_EQ(Font().measureText(""), (Size{0, 0}));
}

TEST(FontTest, FixedAdvanceStandInCountsCodePointsAndLines) {
    const FixedAdvanceMeasurer measurer(1.0f);
    const Font font("default", 10);
    EXPECT_EQ(measurer.measure(font, "ab "), (Size{30, 10}));
    EXPECT_EQ(measurer.measure(font, "\xE4\xB8\xAD\xE6\x96\x87"), (Size{20, 10}));
    EXPECT_EQ(measurer.measure(font, "abc\nd"), (Size{30, 20}));
}

}  // namespace
}  // namespace lumo
