// Text drawn as glyph outlines (below a plain scale of 1, or rotated), the glyph outline cache behind it,
// and the drawn ellipsis of a cut layout, with the system text engine under the real fonts.
#include <windows.h>

#include <cmath>

#include <gtest/gtest.h>

#include "lumo/platform/glyph_outline_cache.h"
#include "lumo/platform/text_draw.h"
#include "lumo/platform/text_layout.h"
#include "pixel_support.h"

namespace lumo {
namespace {

struct Ink {
    int pixels = 0;
    long r = 0, g = 0, b = 0;  // sums of the inked pixels' premultiplied channels
};

Ink inkIn(const SurfaceSnapshot& s, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const test::Rgba p = test::pixelAt(s, x, y);
            if (p.a > 0) {
                ++ink.pixels;
                ink.r += p.r;
                ink.g += p.g;
                ink.b += p.b;
            }
        }
    return ink;
}

int differingPixels(const SurfaceSnapshot& a, const SurfaceSnapshot& b, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const test::Rgba p = test::pixelAt(a, x, y), q = test::pixelAt(b, x, y);
            count += std::abs(p.a - q.a) > 64 ? 1 : 0;
        }
    return count;
}

class TextOutlineTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlyphOutlineCache(); }
    Paint paint_ = [] {
        Paint p;
        p.color = Color{1, 0, 0, 1};
        return p;
    }();
};

TEST_F(TextOutlineTest, BelowScaleOneTextIsOutlinedOnceAndPlacedAgain) {
    const TextBitmapCacheStats bitmapsBefore = textBitmapCacheStats();
    const auto frame = [&](Canvas& canvas) {
        canvas.scale(0.5f, 0.5f);
        canvas.drawText("Outlined", 20, 20, Font("default", 40), paint_);
    };
    const SurfaceSnapshot first = test::renderOffscreen(160, 60, frame);
    const GlyphOutlineCacheStats afterFirst = glyphOutlineCacheStats();
    EXPECT_GT(afterFirst.outlined, 0u);
    EXPECT_GT(afterFirst.entries, 0u);
    EXPECT_GT(afterFirst.bytes, 0u);
    EXPECT_EQ(textBitmapCacheStats().rendered, bitmapsBefore.rendered);  // not through the bitmap path

    const Ink ink = inkIn(first, 8, 8, 120, 40);
    ASSERT_GT(ink.pixels, 40);
    EXPECT_GT(ink.r, 20 * (ink.g + ink.b + 1));  // filled in the paint's red
    EXPECT_EQ(inkIn(first, 130, 0, 160, 60).pixels, 0);

    const SurfaceSnapshot second = test::renderOffscreen(160, 60, frame);
    const GlyphOutlineCacheStats afterSecond = glyphOutlineCacheStats();
    EXPECT_EQ(afterSecond.outlined, afterFirst.outlined);  // every run came from the cache
    EXPECT_GT(afterSecond.reused, afterFirst.reused);
    EXPECT_EQ(test::maxChannelDifference(first, second), 0);

    // Another position re-uses the same outlines.
    test::renderOffscreen(160, 60, [&](Canvas& canvas) {
        canvas.scale(0.5f, 0.5f);
        canvas.drawText("Outlined", 37.3f, 51.7f, Font("default", 40), paint_);
    });
    EXPECT_EQ(glyphOutlineCacheStats().outlined, afterFirst.outlined);
}

TEST_F(TextOutlineTest, RotatedTextIsOutlined) {
    const TextBitmapCacheStats bitmapsBefore = textBitmapCacheStats();
    const SurfaceSnapshot shot = test::renderOffscreen(100, 100, [&](Canvas& canvas) {
        canvas.translate(50, 10);
        canvas.concat(Matrix::rotationRadians(3.14159265f / 2));
        canvas.drawText("Turn", 0, 0, Font("default", 20), paint_);
    });
    EXPECT_EQ(textBitmapCacheStats().rendered, bitmapsBefore.rendered);
    EXPECT_GT(glyphOutlineCacheStats().outlined, 0u);
    // Turned a quarter clockwise about (50, 10): the text runs down, left of x 50.
    EXPECT_GT(inkIn(shot, 20, 10, 50, 70).pixels, 30);
    EXPECT_EQ(inkIn(shot, 55, 0, 100, 100).pixels, 0);
}

TEST_F(TextOutlineTest, RangeColoursReachTheOutlines) {
    TextFontRange blue;
    blue.start = 0;
    blue.length = 3;
    blue.font = Font("default", 40);
    blue.color = {0, 0, 1, 1};
    blue.hasColor = true;
    TextLayout layout;
    ASSERT_TRUE(buildNativeTextLayout("abcdef", Font("default", 40), TextLayoutParams{}, layout, {blue}));
    ASSERT_NE(layout.native, nullptr);
    const SurfaceSnapshot shot = test::renderOffscreen(200, 60, [&](Canvas& canvas) {
        canvas.scale(0.5f, 0.5f);
        canvas.drawTextLayout(layout, 10, 10, Font("default", 40), paint_);
    });
    const float third = layout.width / 2 / 6 * 3;  // the first three letters, in device pixels
    const Ink left = inkIn(shot, 5, 0, 5 + static_cast<int>(third) - 3, 60);
    const Ink right = inkIn(shot, 5 + static_cast<int>(third) + 3, 0, 200, 60);
    ASSERT_GT(left.pixels, 20);
    ASSERT_GT(right.pixels, 20);
    EXPECT_GT(left.b, 10 * (left.r + 1));    // the range's blue
    EXPECT_GT(right.r, 10 * (right.b + 1));  // the paint's red
}

TEST(TextEllipsisTest, TwoLinesEndInTheDrawnEllipsis) {
    const Font font("default", 20);
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    const TextLayoutParams params{.maxWidth = 120, .maxLines = 2, .overflow = 1};
    const TextLayout cut = buildTextLayout(words, font, params);
    ASSERT_EQ(cut.lines.size(), 2u);
    ASSERT_NE(cut.native, nullptr);
    EXPECT_TRUE(cut.truncated);
    EXPECT_TRUE(cut.native->clipped);
    const std::string& last = cut.lines[1].text;
    ASSERT_GE(last.size(), 3u);
    EXPECT_EQ(last.substr(last.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(cut.lines[1].width, 120.0f);
    EXPECT_EQ(cut.native->text, words);

    // What is drawn is what the lines say: the second line, ellipsis and all, drawn on its own gives the
    // same pixels; without the ellipsis the drawing differs there.
    Paint paint;
    const int top = static_cast<int>(cut.lines[1].y);
    const auto drawn = test::renderOffscreen(160, 70, [&](Canvas& c) { c.drawTextLayout(cut, 0, 0, font, paint); });
    const auto alone = test::renderOffscreen(
        160, 70, [&](Canvas& c) { c.drawText(last, cut.lines[1].x, cut.lines[1].y, font, paint); });
    const TextLayout plain = buildTextLayout(words, font, {.maxWidth = 120, .maxLines = 2});
    const auto without = test::renderOffscreen(160, 70, [&](Canvas& c) { c.drawTextLayout(plain, 0, 0, font, paint); });
    ASSERT_GT(inkIn(drawn, 0, top, 160, 70).pixels, 50);
    EXPECT_LE(differingPixels(drawn, alone, 0, top, 160, 70), 4);
    EXPECT_GT(differingPixels(drawn, without, 0, top, 160, 70), 10);
    // The first line is untouched.
    EXPECT_LE(differingPixels(drawn, without, 0, 0, 160, top), 4);
}

TEST(TextEllipsisTest, OneLineLabelAndHeightLimit) {
    const Font font("default", 16);
    const std::string text = "An ellipsis ends this long label somewhere past its box";
    const TextLayout oneLine = buildTextLayout(text, font, {.maxWidth = 150, .maxLines = 1, .overflow = 1});
    ASSERT_EQ(oneLine.lines.size(), 1u);
    EXPECT_EQ(oneLine.lines[0].text.substr(oneLine.lines[0].text.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(oneLine.width, 150.0f);

    // Lines dropped by the height limit end in the ellipsis as well.
    const TextLayout oneLineTall = buildTextLayout(text, font, {.maxWidth = 150});
    ASSERT_GE(oneLineTall.lines.size(), 2u);
    const TextLayout byHeight =
        buildTextLayout(text, font, {.maxWidth = 150, .maxHeight = oneLineTall.lineHeight * 1.5f, .overflow = 1});
    ASSERT_EQ(byHeight.lines.size(), 1u);
    EXPECT_EQ(byHeight.lines[0].text.substr(byHeight.lines[0].text.size() - 3), "\xE2\x80\xA6");

    // A text that fits gets no ellipsis.
    const TextLayout fits = buildTextLayout("Short", font, {.maxWidth = 150, .maxLines = 1, .overflow = 1});
    ASSERT_EQ(fits.lines.size(), 1u);
    EXPECT_EQ(fits.lines[0].text, "Short");
    EXPECT_FALSE(fits.truncated);
}

TEST(TextEllipsisTest, ACutLayoutDrawsNothingPastItsText) {
    // A cut layout is clipped to its box, which here is wider than its text: the text's bitmap must not
    // spill into the rest of the box.
    const Font font("Segoe UI", 15);
    const std::string text =
        "Ellipsis: only two lines of this long label are shown, and the second one ends with an ellipsis "
        "because the rest of the text does not fit into the box at all.";
    const TextLayout cut = buildTextLayout(text, font, {.maxWidth = 400, .maxLines = 2, .overflow = 1});
    ASSERT_EQ(cut.lines.size(), 2u);
    ASSERT_TRUE(cut.native && cut.native->clipped);
    float right = 0;
    for (const TextLayoutLine& line : cut.lines)
        right = std::max(right, line.x + line.width);
    if (right <= 0)
        right = cut.width;
    ASSERT_GT(right, 300);
    ASSERT_LT(right, 395);
    Paint paint;
    const auto shot = test::renderOffscreen(440, 50, [&](Canvas& c) { c.drawTextLayout(cut, 0, 0, font, paint); });
    EXPECT_GT(inkIn(shot, 0, 0, static_cast<int>(right), 50).pixels, 200);
    EXPECT_EQ(inkIn(shot, static_cast<int>(right) + 3, 0, 440, 50).pixels, 0);
}

}  // namespace
}  // namespace lumo
