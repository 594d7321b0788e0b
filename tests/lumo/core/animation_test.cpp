#include "lumo/core/animation.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"

namespace lumo {
namespace {

struct AnimationFixture : ::testing::Test {
    test::FakeFrameClock clock;
    std::shared_ptr<AnimationTicker> shared = std::make_shared<AnimationTicker>();
    AnimationTicker& ticker = *shared;
    // Controllers started by the test itself are unowned ones of this ticker.
    AnimationOwnerScope unowned{nullptr, ticker};
    // A window whose controllers this ticker holds too.
    WindowOptions sharingTicker() const {
        WindowOptions options;
        options.animations = shared;
        return options;
    }
    void step(double ms) {
        clock.advanceMs(ms);
        ticker.tick(static_cast<float>(ms / 1000));
    }
};

using AnimationControllerTest = AnimationFixture;

TEST_F(AnimationControllerTest, CompletionReportsStatusThenTheFinalValueOnce) {
    AnimationController c(150);
    c.setEasing(Easing(Curve::easeOutCubic));
    std::vector<std::string> log;
    std::vector<float> values;
    c.setOnValue([&](float v) {
        values.push_back(v);
        log.push_back("value");
    });
    c.setOnStatus([&](AnimationStatus s) { log.push_back("status" + std::to_string(static_cast<int>(s))); });
    c.start();
    step(50);
    step(50);
    step(60);
    step(60);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_LT(values[0], values[1]);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"status1", "value", "value", "status3", "value"}));
    EXPECT_EQ(c.status, AnimationStatus::Completed);
    EXPECT_EQ(ticker.activeCount(), 0u);
}

TEST_F(AnimationControllerTest, StopOnIdleSaysNothing) {
    AnimationController c(100);
    int statuses = 0;
    c.setOnStatus([&](AnimationStatus) { ++statuses; });
    c.stop();
    EXPECT_EQ(statuses, 0);
    c.start();
    c.stop();
    EXPECT_EQ(statuses, 2);
}

TEST_F(AnimationControllerTest, RepeatNeverCompletes) {
    AnimationController blink(1000);
    blink.repeat = true;
    blink.setEasing(Easing(Curve::linear));
    blink.start();
    step(2500);
    EXPECT_FLOAT_EQ(blink.progress, 0.5f);
    EXPECT_EQ(blink.status, AnimationStatus::Running);
    blink.stop();
}

TEST_F(AnimationControllerTest, ZeroDurationCompletesAtFirstUpdate) {
    AnimationController c(0);
    float last = -1;
    c.setOnValue([&](float v) { last = v; });
    c.start();
    step(1);
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(c.status, AnimationStatus::Completed);
}

TEST_F(AnimationControllerTest, DestroyedInsideItsOwnCallbackStopsAtOnce) {
    auto c = std::make_unique<AnimationController>(100);
    int listenerCalls = 0;
    c->setOnValue([&](float) { c.reset(); });
    c->addListener([&](float) { ++listenerCalls; });
    auto cancel = c->cancellation();
    c->start();
    step(10);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(listenerCalls, 0);
    step(10);
    cancel();  // a no-op now
    EXPECT_EQ(ticker.activeCount(), 0u);
}

TEST_F(AnimationControllerTest, AnimateDelayedFiresOnceAndIsDropped) {
    int calls = 0;
    animateDelayed(300, [&] { ++calls; });
    step(299);
    EXPECT_EQ(calls, 0);
    step(2);
    EXPECT_EQ(calls, 1);
    step(400);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ticker.activeCount(), 0u);
}

TEST_F(AnimationControllerTest, AnimatedValueGlidesToTargets) {
    AnimatedValue<float> v(10.0f, 100);
    v.controller.setEasing(Easing(Curve::linear));
    std::vector<float> seen;
    v.setListener([&](const float& x) { seen.push_back(x); });
    v.animateTo(20);
    step(50);
    EXPECT_FLOAT_EQ(v.current, 15.0f);
    v.animateTo(0);  // restarts from where it is
    step(50);
    EXPECT_FLOAT_EQ(v.current, 7.5f);
    step(60);
    EXPECT_FLOAT_EQ(v.current, 0.0f);
    v.setImmediately(4);
    EXPECT_FLOAT_EQ(v.current, 4.0f);
    EXPECT_FLOAT_EQ(v.target, 4.0f);
}

TEST_F(AnimationControllerTest, EachWindowTicksOnlyItsOwnControllers) {
    HeadlessWindow first(sharingTicker()), second(sharingTicker());
    AnimationController a(100), b(100);
    a.setEasing(Easing(Curve::linear));
    b.setEasing(Easing(Curve::linear));
    {
        AnimationOwnerScope owner(&first, ticker);
        a.start();
    }
    {
        AnimationOwnerScope owner(&second, ticker);
        b.start();
    }
    clock.advanceMs(50);
    first.renderFrame(nullptr);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_FLOAT_EQ(b.value, 0.0f);  // the other window's controller waits for its own frame
    second.renderFrame(nullptr);
    EXPECT_FLOAT_EQ(b.value, 0.5f);
    ticker.tick(0);  // the unowned tick touches neither
    a.stop();
    b.stop();
}

TEST_F(AnimationControllerTest, WidgetBindingCancelsOnDetach) {
    HeadlessWindow window;
    auto w = std::make_shared<Widget>();
    window.setRootWidget(w);
    AnimationController c(100);
    w->bindAnimation(c);
    EXPECT_EQ(c.owner, &window);
    c.start();
    EXPECT_EQ(c.ticker.lock(), window.options.animations) << "the window's frames run it";
    window.setRootWidget(nullptr);
    EXPECT_EQ(c.status, AnimationStatus::Idle);
}

// A controller bound to a widget before the widget joins a window runs on that window's frames only: the
// driver of the unowned controllers is another window's render thread, which must never update what this
// window's thread draws.
TEST(AnimationFrameBinding, AControllerBoundBeforeItsWidgetJoinsAWindowRunsOnThatWindowsFramesOnly) {
    for (const bool startedBeforeJoining : {false, true}) {
        SCOPED_TRACE(startedBeforeJoining ? "started before its widget joined" : "started after");
        test::FakeFrameClock clock;
        HeadlessWindow window;
        auto w = std::make_shared<Widget>();
        AnimationController c(100);
        c.setEasing(Easing(Curve::linear));
        w->bindAnimation(c);  // no window yet
        if (startedBeforeJoining) {
            AnimationOwnerScope unowned(nullptr, *window.options.animations);
            c.start();
            ASSERT_EQ(c.owner, nullptr);
        }
        window.setRootWidget(w);
        if (!startedBeforeJoining)
            c.start();  // outside every scope
        EXPECT_EQ(c.owner, &window);
        ASSERT_EQ(c.ticker.lock(), window.options.animations);
        clock.advanceMs(50);
        window.options.animations->tick(0.05f, nullptr);  // the unowned controllers' driver
        EXPECT_FLOAT_EQ(c.value, 0.0f) << "another window's thread left it alone";
        EXPECT_FALSE(window.options.animations->hasRunning(nullptr));
        EXPECT_TRUE(window.options.animations->hasRunning(&window)) << "its window's frames keep coming";
        window.options.animations->tick(0.05f, &window);  // the window's own frame
        EXPECT_FLOAT_EQ(c.value, 0.5f);
        c.stop();
    }
}

TEST_F(AnimationControllerTest, DestructionWaitsForAnUpdateOnAnotherThread) {
    auto c = std::make_unique<AnimationController>(1000);
    std::promise<void> inCallback;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    bool first = true;
    c->setOnValue([&](float) {
        if (!first)
            return;
        first = false;
        inCallback.set_value();
        gate.wait();
    });
    c->start();
    clock.advanceMs(10);
    std::thread ticking([&] {
        FrameClockScope frames(&clock);
        ticker.tick(0.01f);
    });
    inCallback.get_future().wait();
    std::atomic<bool> destroyed{false};
    std::thread destroying([&] {
        c.reset();
        destroyed = true;
    });
    // The destroying thread cannot finish while the update runs; let the update end and both threads join.
    EXPECT_FALSE(destroyed.load());
    release.set_value();
    ticking.join();
    destroying.join();
    EXPECT_TRUE(destroyed.load());
}

TEST(FrameClock, AWindowsClockRulesItsFramesAndTheThreadsScopeTheRest) {
    base::ManualSteadyClock threadClock(5'000);
    base::ManualSteadyClock windowClock(9'000);
    const int64_t before = frameClockNow();
    EXPECT_LE(before, frameClockNow()) << "the system clock never moves back";
    {
        FrameClockScope scope(&threadClock);
        EXPECT_EQ(frameClockNow(), 5'000);
        {
            AnimationTicker ticker;
            AnimationOwnerScope window(&windowClock, ticker, &windowClock);
            EXPECT_EQ(frameClockNow(), 9'000);
            AnimationOwnerScope clockless(&threadClock, ticker, nullptr);
            EXPECT_EQ(frameClockNow(), 9'000) << "an owner without a clock keeps the one in force";
        }
        EXPECT_EQ(frameClockNow(), 5'000);
        int64_t elsewhere = 0;
        std::thread([&] { elsewhere = frameClockNow(); }).join();
        EXPECT_NE(elsewhere, 5'000) << "another thread's frames keep their own clock";
    }
    EXPECT_GE(frameClockNow(), before);
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

TEST_F(AnimationControllerTest, HidingAWidgetCancelsItsSubtreeAnimations) {
    auto parent = std::make_shared<Widget>();
    auto child = std::make_shared<Widget>();
    parent->setChild(child);
    AnimationController c(100);
    child->bindAnimation(c);
    c.start();
    parent->setVisible(false);
    EXPECT_EQ(c.status, AnimationStatus::Idle);
}

}  // namespace
}  // namespace lumo
