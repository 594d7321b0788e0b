#include "lumo/core/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

WindowOptions sized(int w, int h) {
    WindowOptions o;
    o.width = w;
    o.height = h;
    return o;
}

TEST(WindowRepaint, PartialRequestsMergeAndFullReplaces) {
    HeadlessWindow window(sized(100, 100));
    window.requestRepaint({10, 10, 20, 20});
    window.requestRepaint({30, 5, 40, 15});
    EXPECT_EQ(window.dirtyRect, (Rect{10, 5, 40, 20}));
    window.requestRepaint({0, 0, 0, 0}, "test");
    EXPECT_EQ(window.dirtyRect, (Rect{0, 0, 100, 100}));
}

TEST(WindowRepaint, RectsAreClippedAndOutsideOnesIgnored) {
    HeadlessWindow window(sized(100, 100));
    window.requestRepaint({-20, -20, 5, 5});
    EXPECT_EQ(window.dirtyRect, (Rect{0, 0, 5, 5}));
    const uint64_t requests = window.repaintRequests;
    window.requestRepaint({200, 200, 300, 300});
    EXPECT_EQ(window.repaintRequests, requests);
    EXPECT_EQ(window.dirtyRect, (Rect{0, 0, 5, 5}));
}

TEST(WindowRepaint, FullRequestUsesLogicalPixels) {
    HeadlessWindow window(sized(800, 600));
    window.scale = 2;
    window.requestRepaint({});
    EXPECT_EQ(window.dirtyRect, (Rect{0, 0, 400, 300}));
}

TEST(WindowRepaint, RequestDuringAFrameKeepsTheWindowPending) {
    HeadlessWindow window(sized(100, 100));
    struct Nagging : Widget {
        void afterLayout() override {
            if (window())
                window()->requestWidgetRepaint();
        }
    };
    window.setRootWidget(std::make_shared<Nagging>());
    test::RecordingCanvas canvas;
    window.renderFrame(&canvas);
    EXPECT_GE(window.pendingFrame, 1);
    window.setRootWidget(std::make_shared<Widget>());
    window.renderFrame(&canvas);
    EXPECT_EQ(window.pendingFrame, 0);
    EXPECT_FALSE(window.widgetDirty);
}

TEST(WindowResize, SizesBelowOneAndRepeatsDoNothing) {
    HeadlessWindow window(sized(100, 100));
    window.pendingFrame = 0;
    window.onSizeChanged(0, 500);
    window.onSizeChanged(100, 100);
    EXPECT_EQ(window.pendingFrame, 0);
    EXPECT_EQ(window.surfaceResizes, 0);
    int resized = 0;
    window.onResize = [&](int, int) { ++resized; };
    window.onSizeChanged(200, 150);
    EXPECT_EQ(window.pendingFrame, 2);
    EXPECT_EQ(window.surfaceResizes, 1);
    EXPECT_EQ(resized, 1);
}

TEST(WindowResize, BurstFromAnotherThreadBecomesOneTask) {
    HeadlessWindow window(sized(100, 100), true);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    window.post([gate] { gate.wait(); });  // holds the render thread
    window.onSizeChanged(200, 200);
    window.onSizeChanged(300, 300);
    window.onSizeChanged(400, 300);
    release.set_value();
    window.waitForTasks();
    EXPECT_EQ(window.surfaceResizes, 1);
    EXPECT_EQ(window.clientWidth, 400);
    EXPECT_EQ(window.clientHeight, 300);
}

TEST(WindowMetrics, DisplayScaleChangeRelaysOutTheTree) {
    HeadlessWindow window(sized(100, 100));
    struct Measured : Widget {
        Measured() { layoutBox().setMeasureFunc(widgetMeasureFunc); }
        Size intrinsicSize(float, float) override {
            ++measures;
            return {10, 10};
        }
        int measures = 0;
    };
    auto measured = std::make_shared<Measured>();
    auto root = std::make_shared<Widget>();
    root->setChild(measured);
    window.setRootWidget(root);
    const int measuresBefore = measured->measures;
    window.pendingFrame = 0;
    window.updateDisplayMetrics(1.0f, 1.0f);
    EXPECT_EQ(window.pendingFrame, 0);
    window.updateDisplayMetrics(1.5f, 0.0f);
    EXPECT_EQ(window.pendingFrame, 2);
    EXPECT_TRUE(root->needsLayout());
    EXPECT_FLOAT_EQ(window.textScale, 0.01f);
    window.pipelineOwner.beginFrame(100, 100);
    EXPECT_GT(measured->measures, measuresBefore);  // text is measured again
}

struct Keyed {
    static std::shared_ptr<Widget> make(const std::string& key, bool focusable = true) {
        auto w = std::make_shared<Widget>();
        w->setKey(key);
        w->setSize(50, 50);
        w->setFocusable(focusable);
        return w;
    }
};

TEST(WindowRoot, FocusCaptureAndHoverAreFoundAgainByKey) {
    HeadlessWindow window(sized(200, 200));
    auto a = Keyed::make("a");
    window.setRootWidget(Column::create({a, Keyed::make("b")}));
    window.dispatchMouseDown(10, 10, kButtonPrimary, 0);  // focus and capture a
    window.dispatchMouseUp(10, 10, kButtonPrimary, 0);
    window.dispatchMouseMove(10, 10, 0);  // hover a
    window.focusManager.setPointerCapture(a.get());
    ASSERT_EQ(window.focusManager.focusedWidget(), a.get());

    a.reset();  // the old tree goes away with the replacement
    auto a2 = Keyed::make("a");
    window.setRootWidget(Column::create({Keyed::make("b"), a2}));
    EXPECT_EQ(window.focusManager.focusedWidget(), a2.get());
    EXPECT_EQ(window.focusManager.pointerCapture(), a2.get());
    EXPECT_EQ(window.focusManager.hoveredWidget(), a2.get());

    // Without a matching key the capture goes.
    a2.reset();
    window.setRootWidget(Column::create({Keyed::make("c")}));
    EXPECT_EQ(window.focusManager.pointerCapture(), nullptr);
    EXPECT_EQ(window.focusManager.captureKey.hash, 0u);
    EXPECT_EQ(window.focusManager.hoveredWidget(), nullptr);
    EXPECT_EQ(window.focusManager.focusedWidget(), nullptr);
}

TEST(WindowHover, ThePointersLeaveMattersOverWidgetsThatAnswerIt) {
    struct Case {
        const char* name;
        std::function<void(Widget&)> setUp;  // applied to the box around the widget the pointer rests on
        bool matters;
    };
    const Case cases[] = {
        {"plain", [](Widget&) {}, false},
        {"tappable", [](Widget& w) { w.setOnTap([] {}); }, true},
        {"hover callback", [](Widget& w) { w.setOnHover([](bool) {}); }, true},
        {"focusable", [](Widget& w) { w.setFocusable(true); }, true},
        {"press callback", [](Widget& w) { w.setOnPressChanged([](bool) {}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWindow window(sized(200, 200));
        auto inner = std::make_shared<Widget>();
        inner->setSize(50, 50);
        auto box = Column::create({inner});
        box->setSize(100, 100);
        c.setUp(*box);
        auto root = Column::create({box});
        window.setRootWidget(root);
        window.pipelineOwner.beginFrame(200, 200);
        window.dispatchMouseMove(10, 10, 0);
        ASSERT_EQ(window.focusManager.hoveredWidget(), inner.get());
        EXPECT_EQ(window.pointerLeaveMatters(), c.matters);
        window.dispatchMouseMove(150, 150, 0);  // the plain root
        EXPECT_FALSE(window.pointerLeaveMatters());
    }
    // A widget holding the pointer (a drag) hears of the leave wherever the pointer is.
    HeadlessWindow window(sized(200, 200));
    auto plain = std::make_shared<Widget>();
    plain->setSize(50, 50);
    window.setRootWidget(Column::create({plain}));
    window.pipelineOwner.beginFrame(200, 200);
    window.dispatchMouseMove(150, 150, 0);
    window.focusManager.setPointerCapture(plain.get());
    EXPECT_TRUE(window.pointerLeaveMatters());
    window.focusManager.releasePointerCapture();
    EXPECT_FALSE(window.pointerLeaveMatters());
}

TEST(WindowRoot, KeyedMatchThatCannotTakeFocusClearsIt) {
    HeadlessWindow window(sized(200, 200));
    window.setRootWidget(Column::create({Keyed::make("a")}));
    window.dispatchMouseDown(10, 10, kButtonPrimary, 0);
    ASSERT_NE(window.focusManager.focusedWidget(), nullptr);
    auto hiddenParent = std::make_shared<Widget>();
    hiddenParent->setChild(Keyed::make("a"));
    hiddenParent->setPaintVisible(false);
    window.setRootWidget(Column::create({hiddenParent}));
    EXPECT_EQ(window.focusManager.focusedWidget(), nullptr);
    window.setRootWidget(nullptr);
    EXPECT_GE(window.pendingFrame, 1);
}

TEST(WindowRebuild, BuildReadsAreSubscribedAndScheduleTheNextBuild) {
    HeadlessWindow window(sized(100, 100));
    auto title = RefImpl<std::string>::create("one", window.batchUpdateManager);
    auto unrelated = RefImpl<int>::create(0, window.batchUpdateManager);
    int builds = 0;
    window.setBuildFunction([&](Context&) {
        ++builds;
        auto w = std::make_shared<Widget>();
        w->setSemanticsLabel(title.get());
        return w;
    });
    window.scheduleBuild();
    test::RecordingCanvas canvas;
    window.renderFrame(&canvas);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(window.subscriptions.size(), 1u);
    EXPECT_EQ(window.root->semanticsRecord().label, "one");

    unrelated.set(5);
    window.renderFrame(&canvas);
    EXPECT_EQ(builds, 1);

    title.set("two");
    title.set("three");
    window.renderFrame(&canvas);  // delivers the change, which schedules a build
    window.renderFrame(&canvas);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(window.root->semanticsRecord().label, "three");
}

TEST(WindowRebuild, ThrowingBuildLeavesTheWindowAsItWas) {
    HeadlessWindow window(sized(100, 100));
    auto root = std::make_shared<Widget>();
    window.setRootWidget(root);
    window.setBuildFunction([](Context&) -> std::shared_ptr<Widget> { throw std::runtime_error("boom"); });
    EXPECT_THROW(window.rebuild(), std::runtime_error);
    EXPECT_EQ(window.root, root);
    EXPECT_EQ(currentReadTracker(), nullptr);
}

TEST(WindowFrame, PartialFramePaintsOnlyTheChangedArea) {
    HeadlessWindow window(sized(400, 300));
    auto a = std::make_shared<Widget>();
    a->setPositionAbsolute()->setLeft(10)->setTop(20)->setSize(50, 30);
    a->setBackgroundColor({1, 0, 0, 1});
    auto b = std::make_shared<Widget>();
    b->setPositionAbsolute()->setLeft(200)->setTop(100)->setSize(40, 40);
    b->setBackgroundColor({0, 0, 1, 1});
    auto root = std::make_shared<MultiChildWidget>();
    root->addChild(a);
    root->addChild(b);
    window.setRootWidget(root);
    test::RecordingCanvas canvas;
    EXPECT_EQ(window.renderFrame(&canvas, true), (Rect{0, 0, 400, 300}));

    canvas.reset();
    EXPECT_TRUE(window.renderFrame(&canvas, true).isEmpty());  // nothing pending

    a->setBackgroundColor({0, 1, 0, 1});
    canvas.reset();
    EXPECT_EQ(window.renderFrame(&canvas, true), (Rect{8, 18, 62, 52}));
    const auto rects = canvas.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 1u);  // b lies outside the damage and is culled
    EXPECT_EQ(rects[0].paint.color, (Color{0, 1, 0, 1}));
}

TEST(WindowFrame, OnlyAPartialFrameKeepsThePreviousPixels) {
    HeadlessWindow window(sized(400, 300));
    auto box = std::make_shared<Widget>();
    box->setPositionAbsolute()->setLeft(10)->setTop(20)->setSize(50, 30);
    box->setBackgroundColor({1, 0, 0, 1});
    auto root = std::make_shared<MultiChildWidget>();
    root->addChild(box);
    window.setRootWidget(root);
    test::RecordingCanvas canvas;
    window.renderFrame(&canvas, true);  // the first frame is full even when partial ones are allowed
    std::vector<test::CanvasOp> finals = canvas.opsNamed("finalizeFrame");
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_TRUE(finals[0].clear);

    box->setBackgroundColor({0, 1, 0, 1});
    canvas.reset();
    window.renderFrame(&canvas, true);
    finals = canvas.opsNamed("finalizeFrame");
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_FALSE(finals[0].clear) << "the pixels outside the damage stay";
}

TEST(WindowAccessibility, SemanticActionsRouteToTheTarget) {
    HeadlessWindow window(sized(200, 200));
    int taps = 0;
    auto button = std::make_shared<Widget>();
    button->setSize(20, 20)->setOnTap([&] { ++taps; });
    auto disabledParent = std::make_shared<Widget>();
    auto inner = std::make_shared<Widget>();
    inner->setOnTap([&] { ++taps; });
    disabledParent->setChild(inner);
    disabledParent->setEnabled(false);
    window.setRootWidget(Row::create({button, disabledParent}));
    const auto invoke = static_cast<uint32_t>(SemanticAction::Invoke);
    EXPECT_TRUE(window.performSemanticAction(button->id(), invoke, ""));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(window.performSemanticAction(inner->id(), invoke, ""));
    EXPECT_FALSE(window.performSemanticAction(999999, invoke, ""));
    EXPECT_EQ(taps, 1);
}

TEST(WindowAccessibility, HandedOffActionReportsTheRealOutcome) {
    HeadlessWindow window(sized(200, 200), true);
    auto plain = std::make_shared<Widget>();  // no tap callback: invoke fails
    int taps = 0;
    auto tappable = std::make_shared<Widget>();
    tappable->setOnTap([&] { ++taps; });
    window.setRootWidget(Row::create({plain, tappable}));
    const auto invoke = static_cast<uint32_t>(SemanticAction::Invoke);
    EXPECT_FALSE(window.performSemanticAction(plain->id(), invoke, ""));
    EXPECT_TRUE(window.performSemanticAction(tappable->id(), invoke, ""));
    EXPECT_EQ(taps, 1);
}

TEST(WindowAccessibility, HandedOffActionGivesUpAfterTheBound) {
    HeadlessWindow window(sized(200, 200), true);
    auto tappable = std::make_shared<Widget>();
    tappable->setOnTap([] {});
    window.setRootWidget(tappable);
    window.semanticActionTimeout = std::chrono::milliseconds(0);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    window.post([gate] { gate.wait(); });  // the render thread is busy
    EXPECT_FALSE(window.performSemanticAction(tappable->id(), static_cast<uint32_t>(SemanticAction::Invoke), ""));
    release.set_value();
    window.waitForTasks();
}

TEST(WindowAccessibility, HiddenAndInvisibleWidgetsAreLeftOut) {
    HeadlessWindow window(sized(200, 200));
    auto shown = std::make_shared<Widget>();
    auto hidden = std::make_shared<Widget>();
    WidgetTestApi(*hidden).semanticsRecord().hidden = true;
    hidden->setChild(std::make_shared<Widget>());
    auto invisible = std::make_shared<Widget>();
    invisible->setPaintVisible(false);
    auto root = Row::create({shown, hidden, invisible});
    window.setRootWidget(root);
    SemanticsTree tree = window.updateSemantics();
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->children.size(), 1u);
    EXPECT_NE(tree.nodeById(shown->id()), nullptr);
    EXPECT_EQ(tree.nodeById(hidden->child()->id()), nullptr);
    EXPECT_EQ(tree.nodesById.at(shown->id())->id, shown->id());
}

}  // namespace
}  // namespace lumo
