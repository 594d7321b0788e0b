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
    Theme& theme = Theme::current();
    const std::string saved = theme.fontFamily;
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
        EXPECT_EQ(resolveFontFamily(Font(c.fontFamily, 12)), c.resolved) << c.themeFamily << "/" << c.fontFamily;
    }
    theme.fontFamily = saved;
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

TEST(TextConversionTest, Utf8ToUtf16ReplacesInvalidSequences) {
    EXPECT_EQ(utf8ToUtf16(std::string("\xC3\x28", 2)), (std::u16string{0xFFFD, u'('}));
    EXPECT_EQ(utf8ToUtf16(std::string("a\0b", 3)), (std::u16string{u'a', 0, u'b'}));
    EXPECT_EQ(utf8ToUtf16("\xE4\xB8"), (std::u16string{0xFFFD}));
    EXPECT_EQ(utf8ToUtf16(""), u"");
}

TEST(TextConversionTest, ValidTextRoundTrips) {
    for (const std::string text : {"plain", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "x\xF0\x9F\x98\x80y", ""}) {
        const std::u16string wide = utf8ToUtf16(text);
        EXPECT_EQ(utf16ToUtf8(wide.c_str()), text);
    }
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
}

TEST(TextConversionTest, Utf16ToUtf8StopsAtZeroAndMendsLoneSurrogates) {
    const char16_t withZero[] = {u'a', u'b', 0, u'c', 0};
    EXPECT_EQ(utf16ToUtf8(withZero), "ab");
    const char16_t lone[] = {0xD800, u'x', 0};
    EXPECT_EQ(utf16ToUtf8(lone), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
}

}  // namespace
}  // namespace lumo
