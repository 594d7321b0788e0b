#include "lumo/core/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/recording_canvas.h"

namespace lumo {
namespace {

// A 200 x 100 vertical view over content of the given height, installed as a window root.
struct ScrollFixture {
    HeadlessWindow window;
    std::shared_ptr<Widget> content = std::make_shared<Widget>();
    std::shared_ptr<SingleChildScrollView> view;

    explicit ScrollFixture(float contentHeight) {
        content->setSize(200, contentHeight);
        view = SingleChildScrollView::create(content);
        view->setSize(200, 100);
        auto root = std::make_shared<MultiChildWidget>();
        root->addChild(view);
        window.setRootWidget(root);
    }
    void relayout() { window.pipelineOwner.beginFrame(800, 600); }
};

TEST(ScrollView, ShortContentDoesNotConsumeTheWheel) {
    ScrollFixture f(50);
    EXPECT_EQ(f.view->maxOffset, 0.0f);
    WheelEvent wheel(10, 10, 0, -1);
    f.view->onEvent(wheel);
    EXPECT_FALSE(wheel.handled);
    EXPECT_FLOAT_EQ(wheel.remainingDeltaY, -1.0f);
    test::RecordingCanvas canvas;
    f.view->paint(&canvas);
    EXPECT_TRUE(canvas.opsNamed("drawRoundRect").empty());  // no scrollbar
}

TEST(ScrollView, WheelLeavesTheRestForOuterViews) {
    ScrollFixture f(400);
    f.view->jumpTo(50);
    WheelEvent wheel(10, 10, 0, 3);
    f.view->onEvent(wheel);
    EXPECT_EQ(f.view->offset, 0.0f);
    EXPECT_FLOAT_EQ(wheel.remainingDeltaY, 1.75f);
    EXPECT_TRUE(wheel.handled);
    EXPECT_FALSE(wheel.stopPropagation);

    WheelEvent down(10, 10, 0, -2);
    f.view->onEvent(down);
    EXPECT_EQ(f.view->offset, 80.0f);
    EXPECT_TRUE(down.stopPropagation);
}

TEST(ScrollView, NestedViewsShareOneWheelTurn) {
    HeadlessWindow window;
    auto inner = SingleChildScrollView::create(std::make_shared<Widget>());
    inner->child()->setSize(100, 150);
    inner->setSize(100, 100);
    auto column = Column::create({inner, std::make_shared<Widget>()});
    column->children[1]->setSize(100, 400);
    auto outer = SingleChildScrollView::create(column);
    outer->setSize(100, 200);
    window.setRootWidget(outer);
    outer->jumpTo(80);
    inner->jumpTo(20);
    window.pipelineOwner.beginFrame(800, 600);
    window.dispatchWheel(50, 10, 0, 2, 0);  // over the inner view (outer content y 90)
    EXPECT_EQ(inner->offset, 0.0f);         // takes half a notch
    EXPECT_EQ(outer->offset, 20.0f);        // the remaining notch and a half
}

TEST(ScrollView, JumpToClampsAndRejectsNonFinite) {
    ScrollFixture f(400);
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{-10, 0}, Case{1e9f, 300}, Case{120, 120}}) {
        f.view->jumpTo(c.in);
        EXPECT_EQ(f.view->offset, c.out) << c.in;
    }
    for (float bad : {NAN, INFINITY}) {
        try {
            f.view->jumpTo(bad);
            ADD_FAILURE();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid scroll offset");
        }
    }
    EXPECT_EQ(f.view->offset, 120.0f);
}

TEST(ScrollView, ThumbGeometry) {
    struct Case {
        float viewport, content, offset, maxOffset;
        ThumbGeometry expected;
    };
    const Case cases[] = {
        {100, 200, 0, 100, {50, 0}},    {100, 200, 100, 100, {50, 50}},
        {100, 10000, 0, 9900, {20, 0}},  // never shorter than 20
        {0, 200, 0, 100, {20, 0}},      {100, 100, 0, 0, {100, 0}},
    };
    for (const auto& c : cases) {
        const ThumbGeometry g = thumbGeometry(c.viewport, c.content, c.offset, c.maxOffset, 20);
        EXPECT_FLOAT_EQ(g.length, c.expected.length);
        EXPECT_FLOAT_EQ(g.position, c.expected.position);
    }
    ScrollFixture f(200);
    EXPECT_EQ(f.view->thumbRect, (Rect{192, 0, 198, 50}));
}

TEST(ScrollView, DraggingTheThumbAcrossTheTrackReachesTheEnd) {
    ScrollFixture f(400);  // thumb 25 long, track 100, max offset 300
    f.window.dispatchMouseDown(195, 5, kButtonPrimary, 0);
    EXPECT_TRUE(f.view->dragging);
    EXPECT_EQ(f.window.focusManager.pointerCapture(), f.view.get());
    f.window.dispatchMouseMove(195, 5 + 75, 0);
    EXPECT_FLOAT_EQ(f.view->offset, 300.0f);
    f.window.dispatchMouseMove(195, 500, 0);
    EXPECT_FLOAT_EQ(f.view->offset, 300.0f);
    f.window.dispatchMouseUp(195, 500, kButtonPrimary, 0);
    EXPECT_FALSE(f.view->dragging);
}

TEST(ScrollView, OnlyALitThumbMakesThePointersLeaveMatter) {
    ScrollFixture f(400);  // thumb at x 192..198, y 0..25
    f.window.dispatchMouseMove(50, 50, 0);
    EXPECT_FALSE(f.window.pointerLeaveMatters()) << "plain content under a scroll view";
    f.window.dispatchMouseMove(195, 5, 0);
    ASSERT_TRUE(f.view->thumbHovered);
    EXPECT_TRUE(f.window.pointerLeaveMatters()) << "the lit thumb must go dark when the pointer leaves";
    f.window.dispatchMouseMove(50, 50, 0);
    EXPECT_FALSE(f.window.pointerLeaveMatters());
}

TEST(ScrollView, PressesReachTheChildAtContentCoordinates) {
    ScrollFixture f(400);
    auto row = Column::create({});
    auto target = std::make_shared<Widget>();
    target->setSize(150, 20);
    auto spacer = std::make_shared<Widget>();
    spacer->setSize(150, 60);
    row->addChild(spacer);
    row->addChild(target);
    row->setSize(200, 400);
    f.view->setChild(row);
    f.relayout();
    f.view->jumpTo(50);
    f.relayout();
    EXPECT_EQ(f.window.pipelineOwner.renderObjectRoot->hitTest(10, 15), target.get());  // content y 65
    EXPECT_EQ(f.view->hitTestChildren(195, f.view->thumbRect.top + 1), nullptr);        // on the thumb
}

TEST(ScrollView, PaintsTheChildCulledToTheViewport) {
    ScrollFixture f(400);
    auto column = Column::create({});
    std::vector<std::shared_ptr<Widget>> rows;
    for (int i = 0; i < 8; ++i) {
        auto r = std::make_shared<Widget>();
        r->setSize(200, 50);
        r->setBackgroundColor({1, 0, 0, 1});
        column->addChild(r);
    }
    f.view->setChild(column);
    f.relayout();
    f.view->jumpTo(100);
    f.relayout();
    test::RecordingCanvas canvas;
    f.view->paint(&canvas);
    // Rows at 100..150 and 150..200 are visible; their paint bounds overlap the neighbours by 2 pixels.
    EXPECT_EQ(canvas.opsNamed("drawRect").size(), 4u);
    const auto thumb = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(thumb.size(), 1u);
    EXPECT_FLOAT_EQ(thumb[0].paint.color.a, 0.3f);
}

TEST(ScrollView, ControllerFollowsAndSurvivesRebuilds) {
    ScrollFixture f(400);
    auto controller = std::make_shared<ScrollController>();
    int notifications = 0;
    controller->addListener([&](const ScrollMetrics&) { ++notifications; });
    f.view->setController(controller);
    f.relayout();
    EXPECT_EQ(controller->attachedView(), f.view.get());
    EXPECT_EQ(controller->maxOffset(), 300.0f);
    controller->jumpTo(120);
    f.relayout();
    EXPECT_EQ(controller->offset(), 120.0f);
    EXPECT_GE(notifications, 2);

    auto other = SingleChildScrollView::create(std::make_shared<Widget>());
    EXPECT_THROW(controller->attach(other), std::logic_error);

    // A rebuilt view keeps the position.
    auto content2 = std::make_shared<Widget>();
    content2->setSize(200, 400);
    auto view2 = SingleChildScrollView::create(content2);
    view2->setSize(200, 100);
    view2->setController(controller);
    auto root2 = std::make_shared<MultiChildWidget>();
    root2->addChild(view2);
    f.window.setRootWidget(root2);
    EXPECT_EQ(view2->offset, 120.0f);
    EXPECT_EQ(controller->attachedView(), view2.get());
}

TEST(ScrollView, FocusRevealsTheWidget) {
    HeadlessWindow window;
    auto column = Column::create({});
    std::vector<std::shared_ptr<Widget>> items;
    for (int i = 0; i < 10; ++i) {
        auto item = std::make_shared<Widget>();
        item->setSize(100, 40)->setFocusable(true);
        column->addChild(item);
        items.push_back(item);
    }
    auto view = SingleChildScrollView::create(column);
    view->setSize(100, 100);
    window.setRootWidget(view);
    window.focusManager.requestFocus(items[4].get());  // 160..200
    EXPECT_EQ(view->offset, 100.0f);
    window.focusManager.requestFocus(items[1].get());  // 40..80
    EXPECT_EQ(view->offset, 40.0f);
}

TEST(ScrollView, TextRangeScrollsIntoViewAligned) {
    HeadlessWindow window;
    struct TextWidget : Widget {
        std::optional<TextLayoutSnapshot> textLayoutSnapshot() const override {
            TextLayoutSnapshot s;
            s.text = "0123456789";
            s.selectionRects = [](size_t a, size_t b) {
                return std::vector<Rect>{{0, static_cast<float>(a) * 30, 10, static_cast<float>(b) * 30}};
            };
            return makeTextLayoutSnapshot(*this, s, {0, 0});
        }
    };
    auto text = std::make_shared<TextWidget>();
    text->setSize(100, 300);
    auto view = SingleChildScrollView::create(text);
    view->setSize(100, 100);
    window.setRootWidget(view);
    EXPECT_TRUE(text->handleSemanticAction(SemanticAction::ScrollTextRangeIntoView, "2:5:1"));
    EXPECT_EQ(view->offset, 60.0f);
    EXPECT_TRUE(text->handleSemanticAction(SemanticAction::ScrollTextRangeIntoView, "6:7:0"));
    EXPECT_EQ(view->offset, 110.0f);
    const auto rects = textRangeRects(*text->textLayoutSnapshot(), 6, 7);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (Rect{0, 70, 10, 100}));  // window coordinates, cut to the viewport
}

}  // namespace
}  // namespace lumo
