#include "lumo/core/frame_request.h"

#include <gtest/gtest.h>

#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/application.h"
#include "lumo/core/headless_window.h"

namespace lumo {
namespace {

struct CountingWaker : FrameWaker {
    void wake() override { ++wakes; }
    int wakes = 0;
};

TEST(FrameRequestsTest, ARequestWakesTheOwnersDriverAndANullOwnerWakesEveryOne) {
    FrameRequests frames;
    int first = 0, second = 0;
    CountingWaker a, b;
    frames.attach(&first, &a);
    frames.attach(&second, &b);
    frames.requestFrameFor(&first);
    EXPECT_EQ(a.wakes, 1);
    EXPECT_EQ(b.wakes, 0);
    frames.requestFrameFor(nullptr);
    EXPECT_EQ(a.wakes, 2);
    EXPECT_EQ(b.wakes, 1);
    frames.detach(&a);
    frames.requestFrameFor(nullptr);
    EXPECT_EQ(a.wakes, 2) << "a detached waker is never woken again";
    EXPECT_EQ(b.wakes, 2);
}

TEST(FrameRequestsTest, OneDriverAtATimeIsPrimaryUntilItLetsGo) {
    FrameRequests frames;
    int first = 0, second = 0;
    EXPECT_TRUE(frames.claimPrimary(&first));
    EXPECT_TRUE(frames.claimPrimary(&first)) << "the holder keeps it";
    EXPECT_FALSE(frames.claimPrimary(&second));
    frames.releasePrimary(&second);  // not the holder: nothing
    EXPECT_FALSE(frames.claimPrimary(&second));
    frames.releasePrimary(&first);
    EXPECT_TRUE(frames.claimPrimary(&second));
}

TEST(FrameRequestsTest, AnAnimationStartedInAWindowAsksOnlyForThatWindowsFrames) {
    auto frames = std::make_shared<FrameRequests>();
    WindowOptions options;
    options.frameRequests = frames;
    HeadlessWindow window(options);
    ASSERT_EQ(window.options.frameRequests, frames);
    ASSERT_NE(window.options.animations, nullptr) << "a ticker of its own over the given requests";
    int other = 0;
    CountingWaker mine, theirs;
    frames->attach(&window, &mine);
    frames->attach(&other, &theirs);
    AnimationController controller(100);
    {
        AnimationOwnerScope owner(&window, *window.options.animations);
        controller.start();
    }
    EXPECT_EQ(mine.wakes, 1);
    EXPECT_EQ(theirs.wakes, 0);
    frames->detach(&mine);
    frames->detach(&theirs);
}

TEST(FrameRequestsTest, EachApplicationsWindowsShareItsRequestsAndTickerAndNoOneElses) {
    auto headless = [](const WindowOptions& o) { return std::make_unique<HeadlessWindow>(o); };
    Application one, two;
    one.setWindowFactory(headless);
    two.setWindowFactory(headless);
    Window* a = one.createWindow({});
    Window* b = one.createWindow({});
    Window* c = two.createWindow({});
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->options.frameRequests.get(), &one.frameRequests());
    EXPECT_EQ(b->options.animations.get(), &one.animations());
    EXPECT_EQ(c->options.frameRequests.get(), &two.frameRequests());
    EXPECT_NE(a->options.animations, c->options.animations);
    HeadlessWindow alone;
    EXPECT_NE(alone.options.frameRequests.get(), &one.frameRequests());
    EXPECT_NE(alone.options.animations.get(), &one.animations());
}

}  // namespace
}  // namespace lumo
