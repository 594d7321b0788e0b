#include "lumo/widgets/drag_and_drop.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/theme.h"
#include "lumo/widgets/list_view.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/stack.h"

namespace lumo {
namespace {

std::shared_ptr<Widget> boxAt(std::shared_ptr<Widget> w, float x, float y, float width, float height) {
    w->setPositionAbsolute()->setLeft(x)->setTop(y)->setSize(width, height);
    return w;
}

// A 300 x 300 window whose root is an Overlay over a page holding a 60 x 30 draggable (value 7) at (10, 10)
// with a focusable handle inside, and the targets a test adds. Every callback is logged in order; a repeat of
// the line before (targets hear of the drag on every frame too) is logged once.
struct DragWindow {
    std::vector<std::string> log;  // first: outlives the window, whose teardown may still report
    void note(std::string line) {
        if (log.empty() || log.back() != line)
            log.push_back(std::move(line));
    }

    DragWindow() {
        window.onSizeChanged(300, 300);
        page = Stack::create();
        overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
        handle = std::make_shared<Widget>();
        handle->setSize(20, 20)->setFocusable(true);
        draggable = Draggable::create(std::any(7), handle);
        boxAt(draggable, 10, 10, 60, 30);
        draggable->setOnDragStart([this] { note("start"); });
        draggable->setOnDragEnd([this](bool accepted) { note(accepted ? "end 1" : "end 0"); });
        page->addChild(draggable);
        window.setRootWidget(overlay);
        window.setWindowActive(true);
        frame();
    }
    std::shared_ptr<DragTarget> addTarget(const std::string& name, float x, float y, float w, float h,
                                          Widget* parentWidget = nullptr) {
        auto target = DragTarget::create();
        boxAt(target, x, y, w, h);
        target->setOnMove([this, name](const DragDetails& d) {
            note(name + " move " + std::to_string(static_cast<int>(d.localX)) + "," +
                 std::to_string(static_cast<int>(d.localY)));
        });
        target->setOnLeave([this, name] { note(name + " leave"); });
        target->setOnAccept([this, name](const DragDetails& d) {
            note(name + " accept " + std::to_string(std::any_cast<int>(d.data)));
        });
        if (parentWidget)
            parentWidget->setChild(target);
        else
            page->addChild(target);
        frame();
        return target;
    }
    void frame() { window.renderFrame(nullptr); }
    void press(float x, float y) { window.dispatchMouseDown(x, y, kButtonPrimary, 0); }
    void move(float x, float y) {
        window.dispatchMouseMove(x, y, 0);
        frame();
    }
    void release(float x, float y) {
        window.dispatchMouseUp(x, y, kButtonPrimary, 0);
        frame();
    }
    // Presses the handle and moves the pointer to (x, y) in one 20-pixel step and one to the end.
    void dragTo(float x, float y) {
        press(15, 15);
        move(35, 15);
        move(x, y);
    }

    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<Stack> page;
    std::shared_ptr<Overlay> overlay;
    std::shared_ptr<Widget> handle;
    std::shared_ptr<Draggable> draggable;
};

TEST(DragAndDropTest, AMoveUnderTenIsNoDrag) {
    DragWindow w;
    w.press(20, 20);
    w.move(29, 20);
    w.release(29, 20);
    EXPECT_TRUE(w.log.empty());
    EXPECT_FALSE(w.draggable->dragging);
    EXPECT_EQ(w.overlay->entries.size(), 1u);
}

TEST(DragAndDropTest, RefusingTargetPassesToAnAcceptingAncestor) {
    DragWindow w;
    auto outer = w.addTarget("outer", 100, 100, 150, 150);
    auto holder = std::make_shared<Widget>();
    boxAt(holder, 20, 20, 60, 60);
    outer->setChild(holder);
    auto inner = w.addTarget("inner", 0, 0, 60, 60, holder.get());
    inner->setWillAccept([](const std::any& v) { return std::any_cast<int>(v) != 7; });
    w.dragTo(130, 130);
    EXPECT_TRUE(outer->hovering);
    EXPECT_FALSE(inner->hovering);
    EXPECT_EQ(w.log, (std::vector<std::string>{"start", "outer move 30,30"}));

    // A disabled target is passed over as well.
    inner->setWillAccept(nullptr);
    inner->setEnabled(false);
    w.move(131, 131);
    EXPECT_EQ(w.log.back(), "outer move 31,31");
}

TEST(DragAndDropTest, LeavingATargetComesBeforeTheNextTargetsMove) {
    DragWindow w;
    w.addTarget("a", 100, 100, 50, 50);
    w.addTarget("b", 160, 100, 50, 50);
    w.dragTo(110, 110);
    w.move(170, 110);
    w.move(120, 250);
    EXPECT_EQ(w.log, (std::vector<std::string>{"start", "a move 10,10", "a leave", "b move 10,10", "b leave"}));
}

TEST(DragAndDropTest, DropAndEscapeEndTheDragInOrder) {
    {
        DragWindow w;
        auto target = w.addTarget("t", 100, 100, 50, 50);
        w.dragTo(110, 110);
        w.release(112, 114);
        EXPECT_EQ(w.log, (std::vector<std::string>{"start", "t move 10,10", "t move 12,14", "t leave", "t accept 7",
                                                   "end 1"}));
        EXPECT_FALSE(target->hovering);
        EXPECT_EQ(w.overlay->entries.size(), 1u);
        EXPECT_FALSE(w.draggable->dragData.has_value());
    }
    {
        DragWindow w;
        w.addTarget("t", 100, 100, 50, 50);
        w.dragTo(110, 110);
        EXPECT_EQ(w.overlay->entries.size(), 2u);
        w.window.dispatchKey(kKeyEscape, 0, true);
        w.frame();
        EXPECT_EQ(w.log, (std::vector<std::string>{"start", "t move 10,10", "t leave", "end 0"}));
        EXPECT_EQ(w.overlay->entries.size(), 1u);
        EXPECT_EQ(w.window.focusManager.pointerCapture(), nullptr);
        w.release(110, 110);
        EXPECT_EQ(w.log.size(), 4u);
    }
    {
        // A target that stops accepting before the drop gets no value.
        DragWindow w;
        auto target = w.addTarget("t", 100, 100, 50, 50);
        w.dragTo(110, 110);
        target->setWillAccept([](const std::any&) { return false; });
        w.release(110, 110);
        EXPECT_EQ(w.log, (std::vector<std::string>{"start", "t move 10,10", "t leave", "end 0"}));
    }
    {
        // Taking the draggable out of the tree aborts the drag.
        DragWindow w;
        w.addTarget("t", 100, 100, 50, 50);
        w.dragTo(110, 110);
        w.page->removeChild(w.draggable);
        w.frame();
        EXPECT_EQ(w.log, (std::vector<std::string>{"start", "t move 10,10", "t leave", "end 0"}));
        EXPECT_EQ(w.overlay->entries.size(), 1u);
    }
}

TEST(DragAndDropTest, FeedbackBoxSizeLookAndPlace) {
    struct Case {
        const char* name;
        float draggableW, draggableH;
        bool feedbackWidget;
        float boxW, boxH;  // set with the feedback widget
        float pointerX, pointerY;
        Rect expected;  // left, top, width, height
    };
    const Case cases[] = {
        {"the draggable's size", 60, 30, false, 0, 0, 100, 100, {112, 112, 60, 30}},
        {"at least 32 x 24", 20, 10, false, 0, 0, 100, 100, {112, 112, 32, 24}},
        {"220 x 64 stops 8 inside the right edge", 60, 30, true, 220, 64, 200, 50, {72, 62, 220, 64}},
        {"kept 8 inside the bottom", 60, 30, true, 220, 64, 100, 290, {72, 228, 220, 64}},
        {"the feedback's own size", 60, 30, true, 0, 0, 100, 100, {112, 112, 50, 40}},
    };
    for (const Case& c : cases) {
        DragWindow w;
        w.draggable->setSize(c.draggableW, c.draggableH);
        std::shared_ptr<Widget> shown;
        if (c.feedbackWidget) {
            shown = std::make_shared<Widget>();
            shown->setSize(50, 40);
            w.draggable->setFeedback(shown, c.boxW, c.boxH);
        }
        w.frame();
        w.dragTo(c.pointerX, c.pointerY);
        w.move(c.pointerX, c.pointerY);
        ASSERT_TRUE(w.draggable->feedbackBox) << c.name;
        const Widget& box = *w.draggable->feedbackBox;
        EXPECT_EQ(box.frame().left, c.expected.left) << c.name;
        EXPECT_EQ(box.frame().top, c.expected.top) << c.name;
        EXPECT_EQ(box.frame().width, c.expected.right) << c.name;
        EXPECT_EQ(box.frame().height, c.expected.bottom) << c.name;
        EXPECT_FLOAT_EQ(box.boxStyle().opacity, 0.92f) << c.name;
        EXPECT_FALSE(box.isEnabled()) << c.name;
        EXPECT_TRUE(box.semanticsRecord().hidden) << c.name;
        EXPECT_EQ(box.child(), shown) << c.name;
        if (!c.feedbackWidget) {
            EXPECT_EQ(box.boxStyle().backgroundRole, kRolePrimary) << c.name;
            EXPECT_EQ(box.effectiveRadius(), 4.0f) << c.name;
        } else {
            EXPECT_FALSE(box.boxStyle().backgroundRole.has_value()) << c.name;
        }
        w.release(c.pointerX, c.pointerY);
        EXPECT_EQ(w.overlay->entries.size(), 1u) << c.name;
        if (shown) {
            EXPECT_EQ(shown->parent(), nullptr) << c.name;
        }
    }
}

TEST(DragAndDropTest, AutoScrollNearTheEdgesOfAList) {
    struct Case {
        float pointerY;  // inside the list
        float start;
        float expected;  // after 100 ms
    };
    const Case cases[] = {
        {8, 100, 70},       // 400 x (32 - 8) / 32 = 300 px/s up
        {292, 100, 130},    // the same near the bottom, down
        {0, 100, 60},       // 400 px/s at the edge
        {150, 100, 100},    // the middle does not scroll
        {8, 10, 0},         // stops at the top
        {299, 2690, 2700},  // and at the largest offset
    };
    for (const Case& c : cases) {
        DragWindow w;
        auto list = ListView::create(100, [](int) { return std::make_shared<Widget>(); });
        list->setItemExtent(30);
        boxAt(list, 100, 0, 150, 300);
        w.page->addChild(list);
        w.frame();
        list->setScrollOffset(c.start);
        w.frame();
        w.dragTo(120, c.pointerY);
        w.clock.advanceMs(100);
        w.frame();
        EXPECT_NEAR(list->offset, c.expected, 0.01f) << c.pointerY << " from " << c.start;
        // One frame step is at most 0.1 s.
        w.clock.advanceMs(1000);
        w.frame();
        if (c.expected != c.start && c.expected > 0 && c.expected < 2700) {
            EXPECT_NEAR(list->offset - c.expected, c.expected - c.start, 0.01f) << c.pointerY;
        }
        w.release(120, c.pointerY);
    }
}

TEST(DragAndDropTest, AutoScrollAlongAHorizontalScrollView) {
    DragWindow w;
    auto content = std::make_shared<Widget>();
    content->setSize(1000, 60);
    auto view = SingleChildScrollView::create(content);
    view->setHorizontal();
    boxAt(view, 100, 100, 200, 60);
    w.page->addChild(view);
    w.frame();
    w.dragTo(292, 130);  // 8 inside the right edge
    w.clock.advanceMs(100);
    w.frame();
    EXPECT_NEAR(view->offset, 30.0f, 0.01f);
    w.release(292, 130);
}

TEST(DragAndDropTest, AutoScrollFactorTable) {
    EXPECT_FLOAT_EQ(autoScrollFactor(8, 300), -0.75f);
    EXPECT_FLOAT_EQ(autoScrollFactor(-16, 300), -1.5f);
    EXPECT_FLOAT_EQ(autoScrollFactor(100, 300), 0.0f);
    EXPECT_FLOAT_EQ(autoScrollFactor(284, 300), 0.5f);
    EXPECT_FLOAT_EQ(autoScrollFactor(5, 30), -0.5f);  // the zone is a third of a short view
    EXPECT_FLOAT_EQ(autoScrollFactor(0, 0), 0.0f);
}

TEST(DragAndDropTest, FocusReturnsAfterTheDrag) {
    DragWindow w;
    w.addTarget("t", 100, 100, 50, 50);
    w.press(20, 20);
    EXPECT_EQ(w.window.focusedWidget(), w.handle.get());
    w.move(40, 20);
    EXPECT_EQ(w.window.focusedWidget(), w.draggable.get());
    w.move(110, 110);
    w.release(110, 110);
    EXPECT_EQ(w.window.focusedWidget(), w.handle.get());
    EXPECT_EQ(w.log.back(), "end 1");
}

TEST(DragAndDropTest, AButtonUnderTheDraggableIsCancelledWhenTheDragStarts) {
    DragWindow w;
    int taps = 0;
    w.handle->setOnTap([&] { ++taps; });
    w.press(20, 20);
    EXPECT_TRUE(w.handle->isPressed());
    w.move(40, 20);
    EXPECT_FALSE(w.handle->isPressed());
    w.move(20, 20);
    w.release(20, 20);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(w.log, (std::vector<std::string>{"start", "end 0"}));
}

}  // namespace
}  // namespace lumo
