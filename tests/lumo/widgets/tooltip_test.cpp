#include "lumo/widgets/tooltip.h"

#include <memory>

#include <gtest/gtest.h>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/fixed_width_text.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

// An Overlay of the given size whose page holds one 40 x 20 widget at (x, y) wrapped in a tooltip "Tip text",
// or in the tooltip of the label it holds.
struct TooltipWindow {
    TooltipWindow(int w, int h, float x, float y, std::shared_ptr<Widget> wrapped = nullptr,
                  const std::shared_ptr<Text>& label = nullptr) {
        window.onSizeChanged(w, h);
        target = wrapped ? wrapped : std::make_shared<Widget>();
        target->setSize(40, 20);
        tooltip = label ? Tooltip::forCutLabel(label, target) : Tooltip::create("Tip text", target);
        tooltip->setPositionAbsolute()->setLeft(x)->setTop(y);
        page = Stack::create({tooltip});
        overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
        window.setRootWidget(overlay);
        frame();
    }
    void frame() { window.renderFrame(nullptr); }
    void hover() {
        const Point c = test::centreOf(*target);
        window.dispatchMouseMove(c.x, c.y, 0);
        frame();
    }
    void leave() {
        window.dispatchMouseMove(-50, -50, 0);
        frame();
    }
    void wait(double ms) {
        clock.advanceMs(ms);
        frame();
    }
    Widget* bubble() const { return tooltip->entry ? tooltip->entry->content.get() : nullptr; }
    Widget* arrow() const { return static_cast<Stack*>(bubble())->children.at(0).get(); }

    test::FixedWidthText text{6};  // every code point 6 wide
    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<Widget> target;
    std::shared_ptr<Tooltip> tooltip;
    std::shared_ptr<Stack> page;
    std::shared_ptr<Overlay> overlay;
};

TEST(Tooltip, OpensAboveTheWidgetCentredWithTheArrowBelow) {
    TooltipWindow f(400, 300, 180, 150);
    EXPECT_EQ(f.bubble(), nullptr);
    f.hover();
    ASSERT_NE(f.bubble(), nullptr);
    Widget& b = *f.bubble();
    EXPECT_FLOAT_EQ(b.frame().width, 48.0f + 24.0f);  // "Tip text": 8 code points of 6
    EXPECT_GT(b.frame().height, 12.0f);
    EXPECT_FLOAT_EQ(b.frame().left, 200.0f - b.frame().width / 2);
    EXPECT_FLOAT_EQ(b.frame().top, 150.0f - b.frame().height - 8);
    EXPECT_FLOAT_EQ(f.arrow()->frame().top, b.frame().height - 5);
    EXPECT_FLOAT_EQ(f.arrow()->frame().left, b.frame().width / 2 - 4);
    EXPECT_EQ(f.tooltip->entry->transitionKind, kTransitionScaleFromBelow);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(f.window.pipelineOwner.renderObjectRoot->hitTest(b.frame().left + 5, b.frame().top + 5), f.page.get())
        << "the bubble takes no input";
}

TEST(Tooltip, StaysInsideTheOverlayEdges) {
    struct Case {
        const char* name;
        int w, h;
        float x, y;
    };
    for (const Case c : {Case{"top edge", 400, 300, 100, 2}, Case{"right edge", 300, 300, 270, 150},
                         Case{"short overlay, top edge", 400, 40, 100, 4}}) {
        TooltipWindow f(c.w, c.h, c.x, c.y);
        f.hover();
        ASSERT_NE(f.bubble(), nullptr) << c.name;
        Widget& b = *f.bubble();
        const bool below = c.y < b.frame().height + 10;
        if (below) {
            EXPECT_FLOAT_EQ(f.arrow()->frame().top, -3.0f) << c.name;
            EXPECT_EQ(f.tooltip->entry->transitionKind, kTransitionScaleFromAbove) << c.name;
            EXPECT_FLOAT_EQ(b.frame().top, std::min(c.y + 20 + 8, c.h - b.frame().height - 4)) << c.name;
        }
        EXPECT_LE(b.frame().left + b.frame().width, c.w - 4.0f + 1e-3f) << c.name;
        EXPECT_GE(b.frame().left, 4.0f) << c.name;
        EXPECT_LE(b.frame().top + b.frame().height, c.h - 4.0f + 1e-3f) << c.name;
        EXPECT_GE(f.arrow()->frame().left, 8.0f) << c.name;
        EXPECT_LE(f.arrow()->frame().left, b.frame().width - 16.0f) << c.name;
    }
    TooltipWindow right(300, 300, 270, 150);
    right.hover();
    EXPECT_FLOAT_EQ(right.bubble()->frame().left + right.bubble()->frame().width, 296.0f);
    EXPECT_FLOAT_EQ(right.arrow()->frame().left,
                    right.bubble()->frame().width - 16.0f);  // the widget's centre is past the end
}

TEST(Tooltip, UsesTheOverlaysCoordinates) {
    test::FixedWidthText text(6);
    test::FakeFrameClock clock;
    HeadlessWindow window;
    window.onSizeChanged(600, 400);
    auto target = std::make_shared<Widget>();
    target->setSize(40, 20);
    auto tooltip = Tooltip::create("Tip text", target);
    tooltip->setPositionAbsolute()->setLeft(100)->setTop(100);
    auto overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(Stack::create({tooltip})))});
    overlay->setSize(400, 300);
    auto root = Container::create(overlay);
    root->setPaddingLTRB(50, 30, 0, 0);
    window.setRootWidget(root);
    window.renderFrame(nullptr);
    tooltip->show();
    window.renderFrame(nullptr);
    Widget& b = *tooltip->entry->content;
    EXPECT_FLOAT_EQ(b.frame().left, 120.0f - b.frame().width / 2);  // centred on the widget inside the Overlay
    EXPECT_FLOAT_EQ(b.frame().top, 100.0f - b.frame().height - 8);
}

TEST(Tooltip, HidesSixtyMillisecondsAfterThePointerLeaves) {
    TooltipWindow f(400, 300, 180, 150);
    f.hover();
    const auto shown = f.tooltip->entry;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(f.window.pointerLeaveMatters()) << "the bubble must go when the pointer leaves the window";
    f.hover();  // moving inside does not move or replace the bubble
    EXPECT_EQ(f.tooltip->entry, shown);

    f.leave();
    f.wait(30);
    f.hover();  // back within 60 ms
    f.wait(50);
    EXPECT_EQ(f.tooltip->entry, shown);
    EXPECT_FALSE(shown->closing);

    f.leave();
    f.wait(70);
    EXPECT_EQ(f.tooltip->entry, nullptr);
    EXPECT_TRUE(shown->closing || shown->owner == nullptr);
}

TEST(Tooltip, TheWrappedWidgetKeepsItsHoverBehaviour) {
    auto button = std::make_shared<Button>("Go");
    int enters = 0;
    button->setOnHover([&](bool inside) { enters += inside ? 1 : 0; });
    TooltipWindow f(400, 300, 180, 150, button);
    f.hover();
    EXPECT_EQ(enters, 1);
    EXPECT_NE(f.bubble(), nullptr);
    EXPECT_TRUE(button->isHovered());
    f.wait(200);
    EXPECT_GT(button->currentFill().r + button->currentFill().g + button->currentFill().b, 0.0f);
    EXPECT_FLOAT_EQ(button->hover.current, 1.0f) << "the hover animation ran";

    // Moved out of the tooltip: the child's callback no longer drives the old tooltip.
    f.tooltip->hide();
    f.tooltip->setChild(nullptr);
    button->interaction().onHover(true);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(f.tooltip->entry, nullptr);
}

// The text the bubble shows, "" when none is shown.
std::string BubbleText(const Tooltip& tooltip) {
    if (!tooltip.entry)
        return "";
    const auto* bubble = static_cast<Stack*>(tooltip.entry->content.get())->children.at(1).get();
    return static_cast<const Text*>(bubble->child().get())->text();
}

std::shared_ptr<Text> OneLineLabel(const char* text) {
    auto label = Text::create(text, 10, ColorSpec::fromRole(kRoleOnBackground));
    label->setMaxLines(1);
    label->setEllipsis();
    return label;
}

TEST(Tooltip, ALabelsTooltipShowsItsWholeTextOnlyWhenItIsCut) {
    struct Case {
        const char* name;
        float boxWidth;
        const char* text;
        const char* shown;
    };
    // Every code point is 6 wide: "DOWN-RIGHT-DOWN" needs 90.
    for (const Case c : {Case{"cut", 40, "DOWN-RIGHT-DOWN", "DOWN-RIGHT-DOWN"}, Case{"whole", 120, "DOWN-RIGHT-DOWN", ""},
                         Case{"short text in a narrow box", 40, "UP", ""}}) {
        auto label = OneLineLabel(c.text);
        auto box = Container::create(label);
        TooltipWindow f(400, 300, 100, 150, box, label);
        box->setWidth(c.boxWidth);
        f.frame();
        f.hover();
        EXPECT_EQ(BubbleText(*f.tooltip), c.shown) << c.name;
    }
}

TEST(Tooltip, ALabelsTooltipFollowsTheLabelsText) {
    auto label = OneLineLabel("UP");
    auto box = Container::create(label);
    TooltipWindow f(400, 300, 100, 150, box, label);
    label->setText("LEFT-UP-RIGHT-DOWN");
    f.frame();
    f.hover();
    EXPECT_EQ(BubbleText(*f.tooltip), "LEFT-UP-RIGHT-DOWN") << "the text set after the tooltip was made";
    f.leave();
    f.wait(70);
    label->setText("UP");
    f.frame();
    f.hover();
    EXPECT_EQ(BubbleText(*f.tooltip), "") << "whole again";
}

TEST(Tooltip, NothingWithoutAnOverlay) {
    HeadlessWindow window;
    auto tooltip = Tooltip::create("Tip", std::make_shared<Widget>());
    window.setRootWidget(tooltip);
    tooltip->show();
    EXPECT_EQ(tooltip->entry, nullptr);
}

}  // namespace
}  // namespace lumo
