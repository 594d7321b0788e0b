#include "lumo/widgets/button.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_test_api.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

using test::colorNear;
using test::WidgetRecorder;

// Every code point is 10 wide; a line is one font size tall. "abcd" at size 19 lays out at 40 x 19.
class TenPerCodePoint final : public TextMeasurer {
public:
    Size measure(const Font& font, std::string_view text) const override {
        return {10.0f * static_cast<float>(utf8Length(text)), text.empty() ? 0.0f : font.size()};
    }
};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTextMeasurer(&measurer_);
        clearTextLayoutCache();
    }
    void TearDown() override {
        setTextMeasurer(nullptr);
        clearTextLayoutCache();
    }

    static std::shared_ptr<Button> labelled(const std::string& label = "abcd") {
        auto b = std::make_shared<Button>(label);
        b->setFont("default", 19, 400);
        return b;
    }

    // Paints a detached button laid out at its intrinsic size (or the given size).
    static WidgetRecorder paintAt(Button& b, float w = -1, float h = -1) {
        if (w < 0) {
            const Size s = b.intrinsicSize(0, 0);
            w = s.width;
            h = s.height;
        }
        b.layout(w, h);
        WidgetRecorder canvas;
        b.paint(&canvas);
        return canvas;
    }

    TenPerCodePoint measurer_;
};

TEST_F(ButtonTest, StartsAsAFocusableFilledButton) {
    bool pressed = false;
    Button b("OK", [&] { pressed = true; });
    EXPECT_EQ(b.debugName(), "Button");
    EXPECT_TRUE(b.interaction().focusable);
    EXPECT_EQ(b.variant, kButtonFilled);
    EXPECT_EQ(b.fontFamily, "default");
    EXPECT_EQ(b.fontSize, 14.0f);
    EXPECT_EQ(b.fontWeight, 400);
    EXPECT_EQ(b.background, ColorSpec::fromRole(kRolePrimary));
    EXPECT_EQ(b.foreground, ColorSpec::fromRole(kRoleOnPrimary));
    EXPECT_EQ(b.hover.controller.durationMs, 150);
    EXPECT_EQ(b.hover.controller.easing.kind, static_cast<int32_t>(Curve::easeOutCubic));

    const Semantics s = b.semantics();
    EXPECT_EQ(s.role, kSemanticButton);
    EXPECT_EQ(s.actions, 3u);
    EXPECT_EQ(s.label, "OK") << "the label stands in for an empty accessible name";
    b.setSemanticsLabel("Confirm");
    EXPECT_EQ(b.semantics().label, "Confirm");

    EXPECT_TRUE(b.handleSemanticAction(SemanticAction::Invoke, ""));
    EXPECT_TRUE(pressed);
}

TEST_F(ButtonTest, IntrinsicSizeIsTheLabelPlusPointPaddingsOrTheDefaults) {
    struct Case {
        const char* name;
        void (*pad)(LayoutBox&);
        float width, height;
    };
    const Case cases[] = {
        {"unpadded", [](LayoutBox&) {}, 72, 35},
        {"all points", [](LayoutBox& b) { b.setPadding(LayoutEdge::All, 3); }, 46, 25},
        {"left only", [](LayoutBox& b) { b.setPadding(LayoutEdge::Left, 0); }, 56, 35},
        {"percent counts as unset", [](LayoutBox& b) { b.setPaddingPercent(LayoutEdge::Top, 50); }, 72, 35},
    };
    for (const Case& c : cases) {
        auto b = labelled();
        c.pad(b->layoutBox());
        const Size s = b->intrinsicSize(1, 1);
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
    }
    // Yoga asks the same size whatever it offers.
    auto root = std::make_shared<Row>();
    auto b = labelled();
    root->addChild(b);
    root->setSize(30, 10);
    root->layout(30, 10);
    EXPECT_EQ(b->frame().width, 72.0f);
    EXPECT_EQ(b->frame().height, 35.0f);

    b->setText("abcdefgh");
    root->layout(30, 10);
    EXPECT_EQ(b->frame().width, 112.0f) << "a new label is measured again";
    b->setFont("default", 0.25f);
    EXPECT_EQ(b->fontSize, 1.0f);
    EXPECT_EQ(b->fontWeight, 500);
}

TEST_F(ButtonTest, FillFollowsVariantHoverAndEnabledState) {
    const Theme t;  // the default palette a widget outside a window paints with
    const Color bg{0.2f, 0.4f, 0.6f, 1.0f};
    const Color fg{1.0f, 1.0f, 1.0f, 1.0f};
    const Color hoverFill = ColorSpec::fromRole(kRoleHoverFill).resolve(t);
    const Color transparent{0, 0, 0, 0};
    struct Case {
        const char* name;
        int variant;  // 0 filled, 2 text
        bool enabled;
        float hover;
        bool explicitHover;
        bool filled;  // a fill is drawn
        Color fill;
    };
    const Case cases[] = {
        {"filled at rest", 0, true, 0.0f, false, true, bg},
        {"filled hovered: 10% towards the label", 0, true, 1.0f, false, true, {0.28f, 0.46f, 0.64f, 1.0f}},
        {"filled half way", 0, true, 0.5f, false, true, {0.24f, 0.43f, 0.62f, 1.0f}},
        {"explicit hover colour", 0, true, 1.0f, true, true, {0.9f, 0.1f, 0.1f, 1.0f}},
        {"disabled: half alpha, no hover", 0, false, 1.0f, false, true, {0.2f, 0.4f, 0.6f, 0.5f}},
        {"text at rest: no fill", 2, true, 0.0f, false, false, {}},
        {"text hovered: hover role", 2, true, 1.0f, false, true, hoverFill},
        {"text half way", 2, true, 0.5f, false, true, lerpColor(transparent, hoverFill, 0.5f)},
        {"text disabled: no fill", 2, false, 1.0f, false, false, {}},
    };
    for (const Case& c : cases) {
        auto b = labelled();
        if (c.variant == kButtonText) {
            b->setTextVariant();
        } else {
            b->setColors(ColorSpec::fromColor(bg), ColorSpec::fromColor(fg));
        }
        if (c.explicitHover)
            b->setHoverColor({0.9f, 0.1f, 0.1f, 1.0f});
        b->setEnabled(c.enabled);
        b->hover.setImmediately(c.hover);
        const WidgetRecorder canvas = paintAt(*b);
        const auto fills = canvas.opsNamed("drawRoundRect");
        if (!c.filled) {
            EXPECT_TRUE(fills.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(fills.size(), 1u) << c.name;
        EXPECT_TRUE(colorNear(fills[0].paint.color, c.fill)) << c.name;
        EXPECT_EQ(fills[0].rect.left, 0.5f) << c.name;
        EXPECT_EQ(fills[0].rect.right, 71.5f) << c.name;
        EXPECT_EQ(fills[0].rect.bottom, 34.5f) << c.name;
        EXPECT_EQ(fills[0].rx, 6.0f) << c.name;
    }
}

TEST_F(ButtonTest, LabelIsCentredAndFadedWhenDisabled) {
    auto b = labelled();
    b->setColors(ColorSpec::fromRole(kRolePrimary), ColorSpec::fromColor({0.1f, 0.2f, 0.3f, 0.8f}));
    WidgetRecorder canvas = paintAt(*b, 100, 41);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "abcd");
    EXPECT_EQ(canvas.texts[0].x, 30.0f);
    EXPECT_EQ(canvas.texts[0].y, 11.0f);
    EXPECT_TRUE(colorNear(canvas.texts[0].color, {0.1f, 0.2f, 0.3f, 0.8f}));

    b->setEnabled(false);
    canvas = paintAt(*b, 100, 41);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_TRUE(colorNear(canvas.texts[0].color, {0.1f, 0.2f, 0.3f, 0.5f})) << "alpha exactly 0.5";

    // Narrower than its label: one line cut with an ellipsis, at least 4 pixels clear of each side.
    auto narrow = labelled("abcdefghij");
    canvas = paintAt(*narrow, 60, 30);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_LE(canvas.texts[0].width, 52.0f);
    EXPECT_GE(canvas.texts[0].x, 4.0f);
    EXPECT_NE(canvas.texts[0].text.find("..."), std::string::npos) << canvas.texts[0].text;

    // No width, no label.
    auto empty = labelled();
    canvas = paintAt(*empty, 0.0f, 20.0f);
    EXPECT_TRUE(canvas.texts.empty());
}

TEST_F(ButtonTest, OutlineUsesTheBorderColourAndFadesWhenDisabled) {
    const Theme t;  // the default palette a widget outside a window paints with
    struct Case {
        const char* name;
        bool explicitBorder;
        bool enabled;
        Color stroke;
    };
    Color border = ColorSpec::fromRole(kRoleBorder).resolve(t);
    Color halfBorder = border;
    halfBorder.a *= 0.5f;
    const Case cases[] = {
        {"theme border", false, true, border},
        {"theme border disabled", false, false, halfBorder},
        {"explicit", true, true, {0.0f, 0.5f, 0.0f, 0.8f}},
        {"explicit disabled", true, false, {0.0f, 0.5f, 0.0f, 0.4f}},
    };
    for (const Case& c : cases) {
        auto b = labelled();
        b->setOutlinedVariant();
        EXPECT_EQ(b->foreground, ColorSpec::fromRole(kRolePrimary));
        if (c.explicitBorder)
            b->setBorderColor({0.0f, 0.5f, 0.0f, 0.8f});
        b->setEnabled(c.enabled);
        const WidgetRecorder canvas = paintAt(*b);
        const auto shapes = canvas.opsNamed("drawRoundRect");
        ASSERT_EQ(shapes.size(), 2u) << c.name << ": transparent fill, then the outline";
        EXPECT_EQ(shapes[1].paint.style, Paint::kStroke) << c.name;
        EXPECT_EQ(shapes[1].paint.strokeWidth, 1.0f) << c.name;
        EXPECT_TRUE(colorNear(shapes[1].paint.color, c.stroke)) << c.name;
    }
    // The corner radius of the widget replaces the default 6.
    auto b = labelled();
    b->setCornerRadius(10);
    EXPECT_EQ(b->clipShape().radius, 10.0f);
}

TEST_F(ButtonTest, EnterAndSpaceWithoutModifiersActivateTheFocusedButton) {
    struct Case {
        const char* name;
        int key;
        int modifiers;
        bool focused;
        bool enabled;
        int presses;
    };
    const Case cases[] = {
        {"Enter", kKeyEnter, 0, true, true, 1},
        {"Space", kKeySpace, 0, true, true, 1},
        {"Ctrl+Enter", kKeyEnter, kModCtrl, true, true, 0},
        {"Shift+Enter", kKeyEnter, kModShift, true, true, 0},
        {"Alt+Space", kKeySpace, kModAlt, true, true, 0},
        {"another key", kKeyA, 0, true, true, 0},
        {"Space on another widget", kKeySpace, 0, false, true, 0},
        {"Enter while disabled", kKeyEnter, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        HeadlessWindow window;
        int presses = 0;
        auto b = std::make_shared<Button>("go", [&] { ++presses; });
        auto other = std::make_shared<Widget>();
        other->setFocusable(true);
        auto root = Row::create({b, other});
        window.setRootWidget(root);
        if (c.focused) {
            b->requestFocus();
        } else {
            other->requestFocus();
        }
        b->setEnabled(c.enabled);
        window.dispatchKey(c.key, c.modifiers, true);
        window.dispatchKey(c.key, c.modifiers, false);
        EXPECT_EQ(presses, c.presses) << c.name;
    }
}

TEST_F(ButtonTest, APrimaryClickPressesUnlessDisabled) {
    HeadlessWindow window;
    window.onSizeChanged(300, 200);
    int presses = 0;
    auto b = labelled();
    b->setOnTap([&] { ++presses; });
    window.setRootWidget(Row::create({b}));
    window.renderFrame(nullptr);
    const Point p = test::centreOf(*b);
    window.dispatchMouseMove(p.x, p.y, 0);
    window.dispatchMouseDown(p.x, p.y, kButtonPrimary, 0);
    window.dispatchMouseUp(p.x, p.y, kButtonPrimary, 0);
    EXPECT_EQ(presses, 1);
    b->setEnabled(false);
    window.dispatchMouseDown(p.x, p.y, kButtonPrimary, 0);
    window.dispatchMouseUp(p.x, p.y, kButtonPrimary, 0);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, HoverGlidesWhileAttachedAndJumpsWhileDetached) {
    // Detached: the value takes its end at once.
    auto detached = labelled();
    Event enter(kEventMouseEnter);
    detached->onEvent(enter);
    EXPECT_EQ(detached->hover.current, 1.0f);
    EXPECT_FALSE(detached->hover.controller.isRunning());
    Event leave(kEventMouseLeave);
    detached->onEvent(leave);
    EXPECT_EQ(detached->hover.current, 0.0f);

    // Attached: 150 ms on the ease-out cubic curve.
    test::FakeFrameClock clock;
    HeadlessWindow window;
    window.onSizeChanged(300, 200);
    auto b = labelled();
    window.setRootWidget(Row::create({b}));
    window.renderFrame(nullptr);
    const Point p = test::centreOf(*b);
    window.dispatchMouseMove(p.x, p.y, 0);
    EXPECT_TRUE(b->isHovered());
    EXPECT_EQ(b->hover.current, 0.0f);
    EXPECT_EQ(b->hover.target, 1.0f);
    clock.advanceMs(75);
    window.renderFrame(nullptr);
    EXPECT_NEAR(b->hover.current, 0.875f, 1e-4f);  // 1 + (0.5 - 1)^3
    clock.advanceMs(75);
    window.renderFrame(nullptr);
    EXPECT_EQ(b->hover.current, 1.0f);

    // Leaving runs the full 150 ms back.
    window.dispatchMouseMove(p.x, 199, 0);
    clock.advanceMs(75);
    window.renderFrame(nullptr);
    EXPECT_NEAR(b->hover.current, 0.125f, 1e-4f);

    // Unmounting snaps the hover to rest.
    b->hover.setImmediately(0.7f);
    WidgetTestApi(*b).setHovered(true);
    b->onUnmount();
    EXPECT_EQ(b->hover.current, 0.0f);
    EXPECT_EQ(b->hover.target, 0.0f);
    EXPECT_FALSE(b->isHovered());
}

}  // namespace
}  // namespace lumo
