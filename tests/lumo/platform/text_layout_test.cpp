#include "lumo/platform/text_layout.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Every code point is one font size wide, so with size 10 a text of n code points is 10 n wide.
class FallbackLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { setTextMeasurer(&measurer_); }
    void TearDown() override { setTextMeasurer(nullptr); }

    std::vector<std::string> lineTexts(const TextLayout& layout) {
        std::vector<std::string> out;
        for (const auto& line : layout.lines)
            out.push_back(line.text);
        return out;
    }

    FixedAdvanceMeasurer measurer_{1.0f};
    Font font_{"default", 10};
};

TEST_F(FallbackLayoutTest, BreaksLines) {
    const struct {
        const char* name;
        std::string text;
        TextLayoutParams params;
        std::vector<std::string> lines;
        bool truncated;
    } cases[] = {
        {"empty", "", {}, {}, false},
        {"no width, one line however long", "abcdefghijklmnop", {}, {"abcdefghijklmnop"}, false},
        {"wraps between any code points", "abcdefg", {.maxWidth = 30}, {"abc", "def", "g"}, false},
        {"carriage returns dropped", "a\r\nb", {}, {"a", "b"}, false},
        {"trailing line feed has no empty last line", "a\n", {}, {"a"}, false},
        {"two line feeds give an empty line", "a\n\nb", {}, {"a", "", "b"}, false},
        {"wider than the width on its own", "ab", {.maxWidth = 5}, {"a", "b"}, false},
        {"line limit cuts", "abcdefg", {.maxWidth = 30, .maxLines = 2}, {"abc", "def"}, true},
        {"line limit with ellipsis",
         "abcdefghij",
         {.maxWidth = 40, .maxLines = 2, .overflow = 1},
         {"abcd", "e..."},
         true},
        {"height limit keeps whole lines", "abcdefg", {.maxWidth = 30, .maxHeight = 25}, {"abc", "def"}, true},
        {"height below one line drops all", "abc", {.maxHeight = 5}, {}, true},
        {"single line too wide gets ellipsis",
         "abcdefg",
         {.maxWidth = 55, .maxLines = 1, .overflow = 1},
         {"ab..."},
         true},
        {"infinite and NaN limits are no limits",
         "abcdef",
         {.maxWidth = std::numeric_limits<float>::infinity(), .maxHeight = std::nanf("")},
         {"abcdef"},
         false},
    };
    for (const auto& c : cases) {
        const TextLayout layout = breakLinesFallback(c.text, font_, c.params);
        EXPECT_EQ(lineTexts(layout), c.lines) << c.name;
        EXPECT_EQ(layout.truncated, c.truncated) << c.name;
        EXPECT_EQ(layout.native, nullptr) << c.name;
    }
}

TEST_F(FallbackLayoutTest, PlacesLinesByAlignmentAndDirection) {
    const struct {
        int alignment;
        int direction;
        float maxWidth;
        float x;
    } cases[] = {
        {0, 0, 100, 0},  {1, 0, 100, 35}, {2, 0, 100, 70}, {0, 1, 100, 70},
        {2, 1, 100, 70}, {1, 1, 100, 35}, {7, 1, 100, 0},  {2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TextLayoutParams params{.maxWidth = c.maxWidth, .alignment = c.alignment, .direction = c.direction};
        const TextLayout layout = breakLinesFallback("abc", font_, params);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_FLOAT_EQ(layout.lines[0].x, c.x) << c.alignment << "/" << c.direction << "/" << c.maxWidth;
    }
}

TEST_F(FallbackLayoutTest, SizesFollowTheLineHeight) {
    const TextLayout natural = breakLinesFallback("abcdef", font_, {.maxWidth = 30});
    EXPECT_FLOAT_EQ(natural.lineHeight, 10);
    EXPECT_FLOAT_EQ(natural.height, 20);
    EXPECT_FLOAT_EQ(natural.width, 30);
    const TextLayout tall = breakLinesFallback("abcdef", font_, {.maxWidth = 30, .lineHeight = 1.5f});
    EXPECT_FLOAT_EQ(tall.lineHeight, 15);
    EXPECT_FLOAT_EQ(tall.height, 30);
    EXPECT_FLOAT_EQ(tall.lines[1].y, 15);
    // Factors of 1 or less keep the font size.
    EXPECT_FLOAT_EQ(breakLinesFallback("a", font_, {.lineHeight = 0.8f}).lineHeight, 10);
}

TEST_F(FallbackLayoutTest, FitsWithEllipsis) {
    const struct {
        std::string text;
        float width;
        std::string result;
    } cases[] = {
        {"abcdef", 0, "abcdef"}, {"abcdef", -5, "abcdef"},
        {"abcdef", 29, ""},      {"abcdef", 30, "..."},
        {"abcdef", 59, "ab..."}, {"abcdef", 60, "abc..."},
        {"ab", 100, "ab..."},    {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 50, "\xE4\xB8\xAD\xE6\x96\x87..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitWithEllipsis(c.text, font_, c.width), c.result) << c.text << " @" << c.width;
}

class TextLayoutCacheTest : public FallbackLayoutTest {
protected:
    void SetUp() override {
        FallbackLayoutTest::SetUp();
        clearTextLayoutCache();
    }
};

TEST_F(TextLayoutCacheTest, CachesTextsUpTo64KiB) {
    const std::string limit(65536, 'a');
    const std::string over(65537, 'a');
    layoutText(limit, font_, {});
    layoutText(over, font_, {});
    EXPECT_TRUE(textLayoutCacheContains(limit, font_, {}));
    EXPECT_FALSE(textLayoutCacheContains(over, font_, {}));
    EXPECT_EQ(textLayoutCacheSize(), 1u);
}

TEST_F(TextLayoutCacheTest, StartAlignedTextThatFitsUsesTheUnconstrainedEntry) {
    const TextLayout fits = layoutText("short", font_, {.maxWidth = 10000});
    EXPECT_EQ(fits.lines.size(), 1u);
    EXPECT_TRUE(textLayoutCacheContains("short", font_, {}));
    EXPECT_FALSE(textLayoutCacheContains("short", font_, {.maxWidth = 10000}));
    EXPECT_EQ(textLayoutCacheSize(), 1u);

    layoutText("short", font_, {.maxWidth = 10000, .alignment = 1});
    EXPECT_TRUE(textLayoutCacheContains("short", font_, {.maxWidth = 10000, .alignment = 1}));
}

TEST_F(TextLayoutCacheTest, EvictsTheLeastRecentlyUsed) {
    for (int i = 0; i < 256; ++i)
        layoutText("text " + std::to_string(i), font_, {});
    layoutText("text 1", font_, {});  // a hit protects it
    layoutText("text 256", font_, {});
    EXPECT_EQ(textLayoutCacheSize(), 256u);
    EXPECT_FALSE(textLayoutCacheContains("text 0", font_, {}));
    EXPECT_TRUE(textLayoutCacheContains("text 1", font_, {}));
    layoutText("text 257", font_, {});
    EXPECT_FALSE(textLayoutCacheContains("text 2", font_, {}));
    EXPECT_TRUE(textLayoutCacheContains("text 1", font_, {}));
}

TEST_F(TextLayoutCacheTest, KeysDifferByEveryInput) {
    layoutText("k", font_, {});
    Font bold = font_;
    bold.weight = 700;
    Font italic = font_;
    italic.italic = true;
    EXPECT_FALSE(textLayoutCacheContains("k", bold, {}));
    EXPECT_FALSE(textLayoutCacheContains("k", italic, {}));
    EXPECT_FALSE(textLayoutCacheContains("k", Font("Consolas", 10), {}));
    EXPECT_FALSE(textLayoutCacheContains("k", font_, {.direction = 1}));
    EXPECT_FALSE(textLayoutCacheContains("k", font_, {.lineHeight = 1.2f}));
}

TEST(TextLayoutKeyTest, HashTreatsNegativeZeroAsZeroAndNaNNeverMatches) {
    TextLayoutKey a{"t", "Segoe UI", 14, 400, false, {}};
    TextLayoutKey b = a;
    b.params.maxWidth = -0.0f;
    EXPECT_EQ(hashTextLayoutKey(a), hashTextLayoutKey(b));
    EXPECT_EQ(a, b);
    TextLayoutKey n = a;
    n.params.lineHeight = std::nanf("");
    EXPECT_FALSE(n == n);
    TextLayoutKey c = a;
    c.params.maxLines = 2;
    EXPECT_NE(hashTextLayoutKey(a), hashTextLayoutKey(c));
}

}  // namespace
}  // namespace lumo
