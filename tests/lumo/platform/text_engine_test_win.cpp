#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/logging.h"
#include "lumo/core/theme.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/retained_layer.h"
#include "lumo/platform/text_color_win.h"
#include "lumo/platform/text_draw.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/text_widget.h"
#include "pixel_support.h"

namespace lumo {
namespace {

int inkedPixels(const SurfaceSnapshot& s, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += test::pixelAt(s, x, y).a > 0 ? 1 : 0;
    return count;
}

TEST(DirectWriteTextTest, MeasuresWithRealFonts) {
    const Font font("default", 14);
    const Size hello = font.measureText("Hello");
    EXPECT_GT(hello.width, 0);
    EXPECT_GE(hello.height, 14);
    EXPECT_GT(font.measureText("Hello ").width, hello.width);  // trailing spaces count
    EXPECT_GE(font.measureText("i").height, 14);
    EXPECT_GT(Font("Consolas", 14).measureText("Hello").width, 0);
}

TEST(DirectWriteTextTest, LaysOutLinesWithLimits) {
    const Font font("default", 20);
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    const TextLayout wrapped = buildTextLayout(words, font, {.maxWidth = 80});
    ASSERT_GE(wrapped.lines.size(), 4u);
    ASSERT_NE(wrapped.native, nullptr);

    const TextLayout cut = buildTextLayout(words, font, {.maxWidth = 80, .maxLines = 2});
    EXPECT_EQ(cut.lines.size(), 2u);
    EXPECT_TRUE(cut.truncated);
    const TextLayout ellipsis = buildTextLayout(words, font, {.maxWidth = 80, .maxLines = 2, .overflow = 1});
    ASSERT_EQ(ellipsis.lines.size(), 2u);
    const std::string& last = ellipsis.lines[1].text;
    ASSERT_GE(last.size(), 3u);
    EXPECT_EQ(last.substr(last.size() - 3), "\xE2\x80\xA6");
    EXPECT_TRUE(ellipsis.truncated);

    const TextLayout none = buildTextLayout(words, font, {.maxWidth = 80, .maxHeight = 3});
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.native, nullptr);
    EXPECT_TRUE(none.truncated);

    const TextLayout spaced = buildTextLayout(words, font, {.maxWidth = 80, .lineHeight = 1.5f});
    ASSERT_GE(spaced.lines.size(), 2u);
    EXPECT_NEAR(spaced.lines[1].y - spaced.lines[0].y, 30, 0.01);
    EXPECT_NEAR(spaced.height, 30.0f * spaced.lines.size(), 0.05);

    const TextLayout breaks = buildTextLayout("a\r\nb", font, {});
    ASSERT_EQ(breaks.lines.size(), 2u);
    EXPECT_EQ(breaks.lines[0].text, "a");
    EXPECT_EQ(breaks.lines[1].text, "b");

    const TextLayout empty = buildTextLayout("", font, {});
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.native, nullptr);
}

TEST(DirectWriteTextTest, AlignmentNamesBoxEdgesInBothDirections) {
    const Font font("default", 14);
    const struct {
        int alignment;
        int direction;
        bool atRight;
    } cases[] = {{0, 0, false}, {2, 0, true}, {0, 1, false}, {2, 1, true}};
    for (const auto& c : cases) {
        const TextLayout layout =
            buildTextLayout("abc", font, {.maxWidth = 300, .alignment = c.alignment, .direction = c.direction});
        ASSERT_EQ(layout.lines.size(), 1u);
        if (c.atRight)
            EXPECT_GT(layout.lines[0].x, 200) << c.alignment << "/" << c.direction;
        else
            EXPECT_LT(layout.lines[0].x, 5) << c.alignment << "/" << c.direction;
    }
}

TEST(DirectWriteTextTest, TextColorCountsItsReferences) {
    auto* color = new TextColor({1, 0, 0, 1});
    void* out = nullptr;
    ASSERT_EQ(color->QueryInterface(IID_ITextColor, &out), S_OK);
    EXPECT_EQ(out, static_cast<ITextColor*>(color));
    EXPECT_EQ(color->Release(), 1u);  // the count had reached 2
    EXPECT_EQ(color->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(color->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(color->color()[0], 1.0f);
    EXPECT_EQ(color->Release(), 0u);
}

TEST(TextDrawingTest, DrawsThroughTheBitmapPathAndReusesIt) {
    Paint paint;
    paint.color = Color{0, 0, 0, 1};
    const TextBitmapCacheStats before = textBitmapCacheStats();
    const auto frame = [&](Canvas& canvas) { canvas.drawText("Hello", 10, 10, Font("default", 20), paint); };
    const SurfaceSnapshot first = test::renderOffscreen(120, 50, frame);
    const TextBitmapCacheStats afterFirst = textBitmapCacheStats();
    EXPECT_GT(inkedPixels(first, 10, 10, 80, 40), 30);
    EXPECT_EQ(inkedPixels(first, 90, 0, 120, 50), 0);
    const SurfaceSnapshot second = test::renderOffscreen(120, 50, frame);
    EXPECT_EQ(test::maxChannelDifference(first, second), 0);
    if (afterFirst.rendered == before.rendered)
        GTEST_SKIP() << "Direct2D cannot render into a bitmap here; the text was drawn as outlines";
    EXPECT_EQ(afterFirst.rendered, before.rendered + 1);
    EXPECT_EQ(textBitmapCacheStats().rendered, afterFirst.rendered);  // the second frame re-used the bitmap

    // Only the alpha changes: same bitmap, fainter placement.
    paint.color.a = 0.5f;
    const SurfaceSnapshot faint = test::renderOffscreen(120, 50, frame);
    EXPECT_EQ(textBitmapCacheStats().rendered, afterFirst.rendered);
    EXPECT_GT(inkedPixels(faint, 10, 10, 80, 40), 30);
}

// A text scaled a little below the frame's scale, as a page's entrance scales it, draws the bitmap of its
// unscaled frame, reduced: the steps of the entrance and the end render the text once between them, and the
// end looks as the text does without any entrance.
TEST(TextDrawingTest, ATextScaledALittleDrawsTheBitmapOfItsUnscaledEnd) {
    Paint paint;
    paint.color = Color{0.1f, 0.1f, 0.2f, 1};
    const auto frameAt = [&](float scale) {
        return [&paint, scale](Canvas& canvas) {
            // Scaled about the text's middle, as a widget's scale is, and moved down a fraction of a pixel.
            canvas.translate(60, 25 + (1 - scale) * 40);
            canvas.scale(scale, scale);
            canvas.translate(-60, -25);
            canvas.drawText("Entrance", 10, 10, Font("default", 20), paint);
        };
    };
    resetRenderCaches();
    const SurfaceSnapshot unanimated = test::renderOffscreen(120, 50, frameAt(1.0f));
    resetRenderCaches();
    const TextBitmapCacheStats before = textBitmapCacheStats();
    const SurfaceSnapshot firstStep = test::renderOffscreen(120, 50, frameAt(0.985f));
    const TextBitmapCacheStats afterFirstStep = textBitmapCacheStats();
    for (const float scale : {0.99f, 0.995f, 0.999f})
        test::renderOffscreen(120, 50, frameAt(scale));
    const SurfaceSnapshot end = test::renderOffscreen(120, 50, frameAt(1.0f));
    if (textBitmapCacheStats().rendered == before.rendered)
        GTEST_SKIP() << "Direct2D cannot render into a bitmap here; the text was drawn as outlines";
    EXPECT_EQ(afterFirstStep.rendered, before.rendered + 1) << "the first step draws a bitmap";
    EXPECT_EQ(textBitmapCacheStats().rendered, afterFirstStep.rendered) << "later steps and the end reuse it";
    EXPECT_GT(inkedPixels(firstStep, 10, 10, 110, 45), 30);
    EXPECT_EQ(test::maxChannelDifference(end, unanimated), 0);

    // At rest a fraction of a pixel off the grid (a page's padding) the end's bitmap has its own origin in the
    // pixel; a later entrance of the same text draws that one, and renders none.
    const auto offGrid = [&](float scale) {
        return [&frameAt, scale](Canvas& canvas) {
            canvas.translate(0.4f, 0.3f);
            frameAt(scale)(canvas);
        };
    };
    resetRenderCaches();
    test::renderOffscreen(120, 50, offGrid(1.0f));
    const TextBitmapCacheStats atRest = textBitmapCacheStats();
    for (const float scale : {0.985f, 0.99f, 0.995f, 1.0f})
        test::renderOffscreen(120, 50, offGrid(scale));
    EXPECT_EQ(textBitmapCacheStats().rendered, atRest.rendered) << "a second entrance renders nothing";
}

// Texts that miss the bitmap cache in one frame are rendered in one pass, each exactly as it is when it is
// the frame's only text: fractional positions, sizes, colours, a text under a rounded clip and one text
// drawn twice (one bitmap, two places), and a text in a recording that the frame draws as a copy.
TEST(TextDrawingTest, TextsOfOneFrameShareOnePassAndLookAsAlone) {
    std::vector<std::function<void(Canvas&)>> texts;
    const char* const words[] = {"Esc", "F10", "Shift", "PgDn", "Total Keys", "7 days", "1,234", "Wheel"};
    for (int i = 0; i < 8; ++i) {
        texts.push_back([i, word = std::string(words[i])](Canvas& canvas) {
            Font font(i % 2 ? "Consolas" : "default", 9.0f + 1.7f * static_cast<float>(i));
            font.weight = i % 3 ? 400 : 700;
            canvas.drawText(word, 6.3f + 98.0f * static_cast<float>(i % 4), 4.6f + 34.0f * static_cast<float>(i / 4),
                            font, test::solid(i % 2 ? 0.1f : 0.2f, 0.1f, i % 2 ? 0.7f : 0.1f));
        });
    }
    texts.push_back([](Canvas& canvas) {
        canvas.save();
        canvas.clipRoundRect(Rect{12, 80, 60, 96}, 6, 6);
        canvas.drawParagraph("clipped label", 10.5f, 78.2f, Font("default", 15), test::solid(0, 0, 0), 120, 0, 0, 1, 0,
                             0);
        canvas.restore();
    });
    texts.push_back([](Canvas& canvas) {
        canvas.drawText("twice", 150, 80, Font("default", 13), test::solid(0.6f, 0, 0));
        canvas.drawText("twice", 250, 80, Font("default", 13), test::solid(0.6f, 0, 0));
    });
    texts.push_back([](Canvas& canvas) {
        RetainedLayer recording(64);
        canvas.drawRetained(
            recording, 1, [&] { canvas.drawText("recorded", 300, 104, Font("default", 12), test::solid(0, 0, 0)); },
            false);
    });
    constexpr int kWidth = 400, kHeight = 130;

    resetRenderCaches();
    const TextBitmapCacheStats before = textBitmapCacheStats();
    const SurfaceSnapshot together = test::renderOffscreen(kWidth, kHeight, [&](Canvas& canvas) {
        for (const auto& text : texts)
            text(canvas);
    });
    const TextBitmapCacheStats after = textBitmapCacheStats();
    if (after.rendered == before.rendered)
        GTEST_SKIP() << "Direct2D cannot render into a bitmap here; the texts were drawn as outlines";
    EXPECT_EQ(after.rendered - before.rendered, texts.size());
    EXPECT_EQ(after.passes - before.passes, 1u);

    // The next frame takes every bitmap from the cache and places it where the pass did.
    const SurfaceSnapshot again = test::renderOffscreen(kWidth, kHeight, [&](Canvas& canvas) {
        for (const auto& text : texts)
            text(canvas);
    });
    EXPECT_EQ(textBitmapCacheStats().rendered, after.rendered);
    EXPECT_EQ(test::maxChannelDifference(together, again), 0);

    // Each text alone, into a frame of its own with nothing cached; the texts do not overlap, so their inked
    // pixels together make the picture.
    SurfaceSnapshot alone{kWidth, kHeight, std::vector<std::uint32_t>(std::size_t(kWidth) * kHeight, 0u)};
    for (const auto& text : texts) {
        resetRenderCaches();
        const SurfaceSnapshot one = test::renderOffscreen(kWidth, kHeight, text);
        ASSERT_EQ(one.pixels.size(), alone.pixels.size());
        for (std::size_t p = 0; p < one.pixels.size(); ++p)
            if (one.pixels[p] != 0)
                alone.pixels[p] = one.pixels[p];
    }
    EXPECT_GT(inkedPixels(together, 0, 0, kWidth, kHeight), 400);
    EXPECT_EQ(test::maxChannelDifference(together, alone), 0);
}

TEST(TextDrawingTest, SpacesOnlyDrawNothing) {
    Paint paint;
    const SurfaceSnapshot shot = test::renderOffscreen(60, 30, [&](Canvas& canvas) {
        canvas.drawText("   ", 5, 5, Font("default", 14), paint);
        canvas.drawText("", 5, 5, Font("default", 14), paint);
    });
    EXPECT_EQ(inkedPixels(shot, 0, 0, 60, 30), 0);
}

TEST(TextDrawingTest, DemoSceneOfTextLabels) {
    const Color ink{0.1f, 0.1f, 0.15f, 1};
    const SurfaceSnapshot shot = test::renderOffscreen(320, 240, [&](Canvas& canvas) {
        canvas.clear(Color{1, 1, 1, 1});
        auto label = [&](std::shared_ptr<Text> text, float x, float y, float w, float h) {
            text->setFrame({text->frame().left, text->frame().top, w, h});
            canvas.save();
            canvas.translate(x, y);
            text->onPaint(&canvas);
            canvas.restore();
        };
        label(Text::create("Wrapped text flows onto a second line", 14, ColorSpec::fromColor(ink)), 10, 10, 150, 40);
        auto centred = Text::create("Centred", 16, ColorSpec::fromColor(Color{0.1f, 0.3f, 0.8f, 1}));
        centred->alignCenter();
        label(centred, 170, 10, 140, 40);
        auto cut = Text::create("An ellipsis ends this long label somewhere", 14, ColorSpec::fromColor(ink));
        cut->setMaxLines(1)->setEllipsis();
        label(cut, 10, 60, 200, 24);
        auto rtl = Text::create("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", 16,
                                ColorSpec::fromColor(Color{0.6f, 0.1f, 0.1f, 1}));
        rtl->setLayoutDirection(1);
        label(rtl, 10, 100, 300, 30);
        label(Text::create(
                  "\xE4\xB8\xAD\xE6\x96\x87 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
                  18, ColorSpec::fromColor(ink)),
              10, 140, 300, 34);
    });
    ASSERT_FALSE(shot.pixels.empty());
    const auto dark = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const test::Rgba p = test::pixelAt(shot, x, y);
                count += (p.r + p.g + p.b) / 3 < 160 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(dark(10, 10, 160, 50), 50);     // wrapped
    EXPECT_GT(dark(170, 10, 310, 50), 20);    // centred
    EXPECT_EQ(dark(170, 10, 200, 50), 0);     // ... leaves its left margin empty
    EXPECT_GT(dark(10, 60, 210, 84), 30);     // ellipsis
    EXPECT_GT(dark(160, 100, 310, 130), 20);  // right-to-left, set at the right
    EXPECT_GT(dark(10, 140, 310, 174), 30);   // CJK
    test::writeFile(test::scratchDir() + "/text_demo.png", test::encodePng(shot));
}

}  // namespace
}  // namespace lumo
