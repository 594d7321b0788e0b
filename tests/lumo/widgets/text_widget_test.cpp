#include "lumo/widgets/text_widget.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "lumo/core/canvas.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/measured_text_geometry.h"

namespace lumo {
namespace {

// Remembers where drawTextLayout was asked to draw.
class TextCallCanvas final : public Canvas {
public:
    struct Call {
        float x, y;
        float fontSize;
        Color color;
        size_t lines;
    };
    std::vector<Call> calls;

    void drawTextLayout(const TextLayout& layout, float x, float y, const Font& font, const Paint& paint) override {
        calls.push_back({x, y, font.size(), paint.color, layout.lines.size()});
    }
    void beginFrame(int, int, float) override {}
    bool finalizeFrame(bool) override { return true; }
    void clear(const Color&) override {}
    void save() override {}
    void restore() override {}
    void restoreToCount(int) override {}
    void saveLayer(const Rect*, const Paint*) override {}
    void saveLayerAlpha(const Rect*, float) override {}
    void saveClipLayer() override {}
    void translate(float, float) override {}
    void scale(float, float) override {}
    void concat(const Matrix&) override {}
    void clipRect(const Rect&) override {}
    void clipRoundRect(const Rect&, float, float) override {}
    void clipPath(const Path&, FillRule) override {}
    void drawLine(float, float, float, float, const Paint&) override {}
    void drawRect(const Rect&, const Paint&) override {}
    void drawRoundRect(const Rect&, float, float, const Paint&) override {}
    void drawOval(const Rect&, const Paint&) override {}
    void drawCircle(float, float, float, const Paint&) override {}
    void drawPath(const Path&, const Paint&) override {}
    void drawShadow(const Rect&, float, float, const Shadow&) override {}
    void drawOuterShadow(const Rect&, float, const Shadow&) override {}
    void drawImage(const Image&, float, float, float, float, const Paint*, float) override {}
    void drawImageRect(const Image&, const Rect&, const Rect&, const Paint*, float) override {}
    void drawImageNine(const Image&, const Rect&, const Rect&, const Paint*) override {}
};

class TextWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTextMeasurer(&measurer_);
        clearTextLayoutCache();
    }
    void TearDown() override { setTextMeasurer(nullptr); }

    FixedAdvanceMeasurer measurer_{1.0f};
};

TEST_F(TextWidgetTest, StartsAsStaticTextWithItsDefaults) {
    auto text = Text::create("hello", 10, ColorSpec::fromRole(kRoleSurface));
    EXPECT_EQ(text->debugName(), "Text");
    EXPECT_EQ(text->fontWeight(), FontWeight::Regular);
    EXPECT_EQ(text->fontFamily(), "default");
    EXPECT_FLOAT_EQ(text->lineHeight(), 1.2f);
    EXPECT_EQ(text->maxLines(), 0);
    const Semantics s = text->semantics();
    EXPECT_EQ(s.role, 2);
    EXPECT_EQ(s.label, "hello");
    EXPECT_TRUE(s.hasText);
    EXPECT_EQ(s.text, "hello");

    text->setSemanticsLabel("greeting");
    EXPECT_EQ(text->semantics().label, "greeting");
    EXPECT_EQ(text->semantics().text, "hello");
}

TEST_F(TextWidgetTest, SettersInvalidateOnlyWhenTheValueChanges) {
    auto text = Text::create("abc", 10, ColorSpec::fromRole(kRoleSurface));
    const struct {
        const char* name;
        std::function<void(Text&)> change;
        bool invalidates;
    } cases[] = {
        {"same text", [](Text& t) { t.setText("abc"); }, false},
        {"other text", [](Text& t) { t.setText("abcd"); }, true},
        {"same size", [](Text& t) { t.setFontSize(10); }, false},
        {"NaN size", [](Text& t) { t.setFontSize(std::nanf("")); }, true},
        {"NaN size again", [](Text& t) { t.setFontSize(std::nanf("")); }, true},
        {"size back", [](Text& t) { t.setFontSize(10); }, true},
        {"same weight", [](Text& t) { t.setFontWeight(lumo::FontWeight::Regular); }, false},
        {"bold", [](Text& t) { t.setFontWeight(lumo::FontWeight::Bold); }, true},
        {"same family", [](Text& t) { t.setFontFamily("default"); }, false},
        {"family", [](Text& t) { t.setFontFamily("Consolas"); }, true},
        {"centre", [](Text& t) { t.alignCenter(); }, true},
        {"centre again", [](Text& t) { t.alignCenter(); }, false},
        {"max lines", [](Text& t) { t.setMaxLines(2); }, true},
        {"same max lines", [](Text& t) { t.setMaxLines(2); }, false},
        {"ellipsis", [](Text& t) { t.setEllipsis(); }, true},
        {"ellipsis again", [](Text& t) { t.setEllipsis(); }, false},
        {"line height", [](Text& t) { t.setLineHeight(1.5f); }, true},
        {"colour role", [](Text& t) { t.setTextColorRole(kRoleSurface); }, false},
        {"colour",
         [](Text& t) {
             t.setTextColor(Color{1, 0, 0, 1});
         },
         false},
    };
    for (const auto& c : cases) {
        text->layoutText(0, 0);
        ASSERT_TRUE(text->layoutCacheValid());
        const uint64_t paintVersion = text->paintVersion();
        c.change(*text);
        EXPECT_EQ(!text->layoutCacheValid(), c.invalidates) << c.name;
        const bool expectRepaint = c.invalidates || std::string(c.name).rfind("colour", 0) == 0;
        EXPECT_EQ(text->paintVersion() != paintVersion, expectRepaint) << c.name;
    }
    EXPECT_EQ(text->color().role, kRoleOnSurface);
    EXPECT_TRUE(text->color().isExplicit);
}

TEST_F(TextWidgetTest, RightToLeftTextIsSetAgainstTheRightEdgeUnlessCentred) {
    auto text = Text::create("abc", 10, ColorSpec::fromRole(kRoleSurface));
    text->setLayoutDirection(1);
    EXPECT_EQ(text->layoutParams(100, 0).alignment, 2);
    EXPECT_EQ(text->layoutParams(100, 0).direction, 1);
    EXPECT_FLOAT_EQ(text->layoutText(100, 0).lines.at(0).x, 70);
    text->alignCenter();
    EXPECT_EQ(text->layoutParams(100, 0).alignment, 1);
    text->setLayoutDirection(0);
    auto ltr = Text::create("abc", 10, ColorSpec::fromRole(kRoleSurface));
    EXPECT_EQ(ltr->layoutParams(100, 0).alignment, 0);
}

TEST_F(TextWidgetTest, IntrinsicSizeWrapsToTheOfferedWidth) {
    auto text = Text::create("abcdefghijklmno", 10, ColorSpec::fromRole(kRoleSurface));
    text->setLineHeight(0);
    const Size unwrapped = text->intrinsicSize(10000, 10000);
    EXPECT_FLOAT_EQ(unwrapped.width, 150);
    const Size wrapped = text->intrinsicSize(100, 10000);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_FLOAT_EQ(wrapped.height, 20);
}

TEST_F(TextWidgetTest, WindowTextScaleAndSizeRuleDecideTheFont) {
    HeadlessWindow window;
    window.textScale = 1.5f;
    auto text = Text::create("a", 14, ColorSpec::fromRole(kRoleSurface));
    text->attach(&window);
    EXPECT_FLOAT_EQ(text->scaledFont().size(), 21);
    text->attach(nullptr);
    auto zero = Text::create("a", 0, ColorSpec::fromRole(kRoleSurface));
    EXPECT_FLOAT_EQ(zero->scaledFont().size(), 1);
    zero->setFontSize(std::nanf(""));
    EXPECT_FLOAT_EQ(zero->scaledFont().size(), 1);
    EXPECT_TRUE(std::isnan(zero->fontSize()));
}

TEST_F(TextWidgetTest, PaintCentresVerticallyOnTheDevicePixelGrid) {
    const struct {
        float displayScale;
        float boxHeight;
        float lineHeight;  // factor; the font is 10 tall
        float y;
    } cases[] = {
        {1.0f, 40, 2.0f, 10},  // layout 20 tall in a 40 box
        {1.5f, 34.6f, 2.0f, std::round(1.5f * 7.3f) / 1.5f},
        {1.0f, 0, 2.0f, 0},   // no height: no centring
        {1.0f, 10, 2.0f, 0},  // taller than the box
    };
    for (const auto& c : cases) {
        HeadlessWindow window;
        window.scale = c.displayScale;
        auto text = Text::create("ab", 10, ColorSpec::fromColor(Color{0, 0, 1, 1}));
        text->setLineHeight(c.lineHeight);
        text->attach(&window);
        text->setFrame({text->frame().left, text->frame().top, 100, c.boxHeight});
        TextCallCanvas canvas;
        text->onPaint(&canvas);
        if (c.boxHeight > 0 && c.boxHeight < 20) {
            // The layout keeps no line that does not fit.
            EXPECT_TRUE(canvas.calls.empty());
        } else {
            ASSERT_EQ(canvas.calls.size(), 1u) << c.boxHeight;
            EXPECT_NEAR(canvas.calls[0].y, c.y, 1e-4) << c.displayScale << "/" << c.boxHeight;
            EXPECT_EQ(canvas.calls[0].x, 0);
            EXPECT_EQ(canvas.calls[0].color, (Color{0, 0, 1, 1}));
        }
        text->attach(nullptr);
    }
    auto empty = Text::create("", 10, ColorSpec::fromRole(kRoleSurface));
    TextCallCanvas canvas;
    empty->onPaint(&canvas);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(TextWidgetTest, RangeRectsFollowTheLines) {
    const Font font("default", 10);
    const TextLayout layout = breakLinesFallback("abcdef", font, {.maxWidth = 30});
    const MeasureWidth measure = [font](std::string_view s) { return font.measureText(s).width; };
    const std::vector<Rect> rects = measuredRangeRects("abcdef", layout, measure, 1, 5);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (Rect{10, 0, 30, 10}));
    EXPECT_EQ(rects[1], (Rect{0, 10, 20, 20}));
    EXPECT_TRUE(measuredRangeRects("abcdef", layout, measure, 3, 3).empty());
}

}  // namespace
}  // namespace lumo
