#include "lumo/widgets/popover.h"

#include <memory>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/stack.h"

namespace lumo {
namespace {

const AnimationOptions kOptions{150, Easing(Curve::easeOutCubic)};

struct PopoverWindow {
    PopoverWindow(int w, int h, float anchorX, float anchorY) {
        window.onSizeChanged(w, h);
        anchor = std::make_shared<Widget>();
        anchor->setPositionAbsolute()->setLeft(anchorX)->setTop(anchorY)->setSize(40, 20);
        anchor->setFocusable(true);
        page = Stack::create({anchor});
        overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
        window.setRootWidget(overlay);
        frame();
    }
    void frame() { window.renderFrame(nullptr); }
    // The card: the second child of the stack inside the scope inside the key handler.
    std::shared_ptr<Widget> card(const OverlayEntry& entry) const {
        auto stack = std::dynamic_pointer_cast<Stack>(entry.content->child()->child());
        return stack ? stack->children.at(1) : nullptr;
    }

    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<Widget> anchor;
    std::shared_ptr<Stack> page;
    std::shared_ptr<Overlay> overlay;
};

std::shared_ptr<Widget> block(float h) {
    auto b = std::make_shared<Widget>();
    b->setHeight(h);
    return b;
}

TEST(PopoverTest, NothingWithoutAnchorContentOrOverlay) {
    auto loose = std::make_shared<Widget>();
    EXPECT_EQ(openPopover(nullptr, block(10), 100, kOptions), nullptr);
    EXPECT_EQ(openPopover(loose, nullptr, 100, kOptions), nullptr);
    EXPECT_EQ(openPopover(loose, block(10), 100, kOptions), nullptr);
}

TEST(PopoverTest, CardWidthPlacementAndHeight) {
    struct Case {
        const char* name;
        int w, h;
        float anchorX, anchorY;
        float width, contentHeight;
        float left, top, cardW, cardH;
        int kind;
    };
    const Case cases[] = {
        {"below the anchor", 600, 400, 100, 50, 200, 80, 100, 74, 200, 80, kTransitionScaleFromAbove},
        {"too wide: clamped", 600, 400, 100, 50, 1000, 80, 8, 74, 584, 80, kTransitionScaleFromAbove},
        {"near the bottom: above", 600, 400, 100, 350, 200, 80, 100, 266, 200, 80, kTransitionScaleFromBelow},
        {"taller than the overlay: scrolls", 600, 400, 100, 50, 200, 1000, 100, 8, 200, 384, kTransitionScaleFromBelow},
    };
    for (const Case& c : cases) {
        PopoverWindow w(c.w, c.h, c.anchorX, c.anchorY);
        auto entry = openPopover(w.anchor, block(c.contentHeight), c.width, kOptions);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->transitionKind, c.kind) << c.name;
        w.clock.advanceMs(150);
        w.frame();
        w.frame();
        auto card = w.card(*entry);
        ASSERT_NE(card, nullptr) << c.name;
        EXPECT_EQ(card->frame().width, c.cardW) << c.name;
        EXPECT_EQ(card->frame().height, c.cardH) << c.name;
        EXPECT_EQ(card->frame().left, c.left) << c.name;
        EXPECT_EQ(card->frame().top, c.top) << c.name;
        EXPECT_EQ(card->boxStyle().decoration.cornerRadii[0], 8.0f) << c.name;
    }
}

TEST(PopoverTest, EscapeAndTheBarrierCloseOnceAndFocusTheAnchor) {
    for (bool byEscape : {true, false}) {
        PopoverWindow w(600, 400, 100, 50);
        auto field = std::make_shared<Widget>();
        field->setFocusable(true);
        field->setHeight(30);
        auto entry = openPopover(w.anchor, field, 200, kOptions);
        ASSERT_NE(entry, nullptr);
        w.clock.advanceMs(150);
        w.frame();
        EXPECT_EQ(w.window.focusedWidget(), field.get()) << "focus goes to the first focusable content widget";
        if (byEscape) {
            w.window.dispatchKey(kKeyEscape, 0, true);
            w.window.dispatchKey(kKeyEscape, 0, true);
        } else {
            w.window.dispatchMouseDown(500, 350, kButtonPrimary, 0);
            w.window.dispatchMouseUp(500, 350, kButtonPrimary, 0);
        }
        EXPECT_TRUE(entry->closing);
        w.clock.advanceMs(150);
        w.frame();
        EXPECT_EQ(w.overlay->entries.size(), 1u) << byEscape;
        EXPECT_EQ(w.window.focusedWidget(), w.anchor.get()) << byEscape;
    }
}

TEST(PopoverTest, AnotherWindowTakingTheActivationClosesIt) {
    PopoverWindow w(600, 400, 100, 50);
    auto first = std::make_shared<Widget>();
    auto second = std::make_shared<Widget>();
    for (const auto& item : {first, second})
        item->setFocusable(true)->setHeight(30);
    auto column = Stack::create({first, second});
    auto entry = openPopover(w.anchor, column, 200, kOptions);
    ASSERT_NE(entry, nullptr);
    w.clock.advanceMs(150);
    w.frame();
    ASSERT_EQ(w.window.focusedWidget(), first.get());
    second->requestFocus();
    EXPECT_FALSE(entry->closing) << "the focus moving inside keeps it open";
    w.window.setWindowActive(false);
    EXPECT_TRUE(entry->closing);
    w.clock.advanceMs(150);
    w.frame();
    EXPECT_EQ(w.overlay->entries.size(), 1u);
    w.window.setWindowActive(true);
    EXPECT_EQ(w.window.focusedWidget(), w.anchor.get());
}

TEST(PopoverTest, ATinyOverlayCountsAsThirtyTwoSquare) {
    PopoverWindow w(20, 20, 0, 0);
    auto entry = openPopover(w.anchor, block(5), 100, kOptions);
    ASSERT_NE(entry, nullptr);
    auto card = w.card(*entry);
    // First placement in a 32 x 32 area: width clamped to 16, left 8.
    EXPECT_EQ(card->layoutBox().width().value, 16.0f);
    EXPECT_EQ(card->layoutBox().position(LayoutEdge::Left).value, 8.0f);
}

}  // namespace
}  // namespace lumo
