#include "lumo/widgets/gesture_detector.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/stack.h"

namespace lumo {
namespace {

// A 400 x 300 window holding one 200 x 200 detector at the origin over a plain child; every report is
// logged, and the detector's clock is `nowMs`.
struct DetectorWindow {
    std::vector<std::string> log;  // first: outlives the window
    DetectorWindow() {
        window.onSizeChanged(400, 300);
        inner = std::make_shared<Widget>();
        inner->setSize(200, 200);
        detector = GestureDetector::create(inner);
        detector->setTimeSource([this] { return nowMs; });
        detector->setOnTap([this](float x, float y) { log.push_back("tap " + point(x, y)); });
        detector->setOnDoubleTap([this](float x, float y) { log.push_back("double " + point(x, y)); });
        detector->setOnLongPress([this](float x, float y) { log.push_back("long " + point(x, y)); });
        window.setRootWidget(Stack::create({detector}));
        frame();
    }
    void frame() { window.renderFrame(nullptr); }
    static std::string point(float x, float y) {
        return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    }
    void press(float x, float y) { window.dispatchMouseDown(x, y, kButtonPrimary, 0); }
    void move(float x, float y) { window.dispatchMouseMove(x, y, 0); }
    void release(float x, float y) { window.dispatchMouseUp(x, y, kButtonPrimary, 0); }
    void click(float x, float y, float releaseX, float releaseY) {
        press(x, y);
        move(releaseX, releaseY);
        release(releaseX, releaseY);
    }

    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<Widget> inner;
    std::shared_ptr<GestureDetector> detector;
    uint64_t nowMs = 1000;
};

TEST(GestureDetectorTest, TapNeedsMovementUnderTen) {
    struct Case {
        float releaseX, releaseY;
        bool tap;
    };
    const Case cases[] = {{59, 50, true}, {60, 50, false}, {56, 56, true}, {50, 40, false}, {50, 50, true}};
    for (const Case& c : cases) {
        DetectorWindow w;
        w.click(50, 50, c.releaseX, c.releaseY);
        EXPECT_EQ(w.log.size(), c.tap ? 1u : 0u) << c.releaseX << "," << c.releaseY;
        if (c.tap && !w.log.empty()) {
            EXPECT_EQ(w.log[0], "tap " + DetectorWindow::point(c.releaseX, c.releaseY));
        }
    }
}

TEST(GestureDetectorTest, DoubleTapPairsTwoTapsOnlyOnce) {
    DetectorWindow w;
    w.click(50, 50, 50, 50);
    w.nowMs += 299;
    w.click(55, 50, 55, 50);
    w.nowMs += 100;
    w.click(55, 50, 55, 50);
    EXPECT_EQ(w.log, (std::vector<std::string>{"tap 50,50", "double 55,50", "tap 55,50"}));
}

TEST(GestureDetectorTest, DoubleTapNeedsTimeAndPlace) {
    struct Case {
        uint64_t gapMs;
        float secondX;
        const char* second;
    };
    const Case cases[] = {{300, 50, "tap 50,50"}, {100, 60, "tap 60,50"}, {100, 59, "double 59,50"}};
    for (const Case& c : cases) {
        DetectorWindow w;
        w.click(50, 50, 50, 50);
        w.nowMs += c.gapMs;
        w.click(c.secondX, 50, c.secondX, 50);
        ASSERT_EQ(w.log.size(), 2u);
        EXPECT_EQ(w.log[1], c.second) << c.gapMs << " ms, x " << c.secondX;
    }
}

TEST(GestureDetectorTest, LongPressAtReleaseReplacesTheTap) {
    DetectorWindow w;
    w.press(40, 30);
    w.nowMs += 600;
    w.release(40, 30);
    EXPECT_EQ(w.log, (std::vector<std::string>{"long 40,30"}));

    w.log.clear();
    w.press(40, 30);
    w.nowMs += 499;
    w.release(40, 30);
    EXPECT_EQ(w.log, (std::vector<std::string>{"tap 40,30"}));
}

TEST(GestureDetectorTest, LongPressTimerReportsWhileHeldAndOnlyOnce) {
    DetectorWindow w;
    w.detector->setLongPressTimerEnabled(true);
    w.press(40, 30);
    w.clock.advanceMs(300);
    w.frame();
    EXPECT_TRUE(w.log.empty());
    w.clock.advanceMs(250);
    w.frame();
    EXPECT_EQ(w.log, (std::vector<std::string>{"long 40,30"}));
    w.nowMs += 600;
    w.release(40, 30);
    EXPECT_EQ(w.log.size(), 1u);
}

TEST(GestureDetectorTest, PanReportsTheWholeWayFirstThenEachStep) {
    DetectorWindow w;
    std::vector<std::pair<float, float>> updates;
    std::vector<bool> ends;
    w.detector->onPan([&](float dx, float dy) { updates.emplace_back(dx, dy); });
    w.detector->setOnPanEnd([&](bool cancelled) { ends.push_back(cancelled); });
    w.press(50, 50);
    w.move(55, 50);
    EXPECT_TRUE(updates.empty());
    w.move(65, 50);
    w.move(70, 53);
    w.move(68, 53);
    w.release(68, 53);
    EXPECT_EQ(updates, (std::vector<std::pair<float, float>>{{15, 0}, {5, 3}, {-2, 0}}));
    EXPECT_EQ(ends, (std::vector<bool>{false}));
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(w.window.focusManager.pointerCapture(), nullptr);
}

TEST(GestureDetectorTest, FirstNestedDetectorToClaimWinsAndTheOtherIsCancelled) {
    DetectorWindow w;
    auto child = std::make_shared<Widget>();
    child->setSize(100, 100);
    auto inner = GestureDetector::create(child);
    w.inner->setChild(inner);
    w.frame();
    std::vector<std::string> reports;
    inner->onPan([&](float dx, float dy) { reports.push_back("inner " + DetectorWindow::point(dx, dy)); });
    inner->setOnPanEnd([&](bool c) { reports.push_back(c ? "inner cancelled" : "inner end"); });
    w.detector->onPan([&](float dx, float dy) { reports.push_back("outer " + DetectorWindow::point(dx, dy)); });
    w.detector->setOnPanEnd([&](bool c) { reports.push_back(c ? "outer cancelled" : "outer end"); });
    int childCancels = 0;
    child->setOnPressChanged([&](bool down) { childCancels += down ? 0 : 1; });

    w.press(20, 20);
    EXPECT_TRUE(child->isPressed());
    w.move(40, 20);
    w.move(45, 20);
    w.release(45, 20);
    EXPECT_EQ(reports, (std::vector<std::string>{"inner 20,0", "inner 5,0", "inner end"}));
    EXPECT_FALSE(w.detector->tracking);
    EXPECT_GE(childCancels, 1);

    // The outer detector claims first when asked before the inner one reports.
    reports.clear();
    w.press(20, 20);
    EXPECT_TRUE(w.detector->claimGesture());
    EXPECT_EQ(w.window.focusManager.pointerCapture(), w.detector.get());
    EXPECT_FALSE(inner->tracking);
    EXPECT_FALSE(inner->claimGesture());
    w.move(40, 20);
    w.release(40, 20);
    EXPECT_EQ(reports, (std::vector<std::string>{"outer 20,0", "outer end"}));
}

TEST(GestureDetectorTest, CancelEndsAPanAsCancelled) {
    DetectorWindow w;
    std::vector<bool> ends;
    w.detector->onPan([](float, float) {});
    w.detector->setOnPanEnd([&](bool cancelled) { ends.push_back(cancelled); });
    w.press(50, 50);
    w.move(70, 50);
    Event cancel(kEventCancel);
    w.detector->onEvent(cancel);
    EXPECT_EQ(ends, (std::vector<bool>{true}));
    EXPECT_FALSE(w.detector->tracking);
}

TEST(GestureDetectorTest, DisabledDetectorReportsNothingAndKeepsThePressToItself) {
    DetectorWindow w;
    int panUpdates = 0;
    w.detector->onPan([&](float, float) { ++panUpdates; });
    int parentPresses = 0;
    w.detector->parent()->setOnPressChanged([&](bool down) { parentPresses += down ? 1 : 0; });
    w.detector->setEnabled(false);
    for (MouseEvent e :
         {MouseEvent(kEventMouseDown, 50, 50, kButtonPrimary), MouseEvent(kEventMouseMove, 80, 50),
          MouseEvent(kEventMouseUp, 80, 50, kButtonPrimary), MouseEvent(kEventMouseDown, 50, 50, kButtonPrimary),
          MouseEvent(kEventMouseUp, 50, 50, kButtonPrimary)}) {
        w.detector->onEvent(e);
        EXPECT_FALSE(e.handled);
    }
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(panUpdates, 0);
    EXPECT_EQ(parentPresses, 0);
    EXPECT_FALSE(w.detector->tracking);
}

}  // namespace
}  // namespace lumo
