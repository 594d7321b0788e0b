#include "lumo/widgets/interaction_container.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

const Color kHover{0.2f, 0.4f, 0.6f, 0.5f};
const Color kPressed{0.2f, 0.4f, 0.6f, 1.0f};

struct HighlightFixture : ::testing::Test {
    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<InteractionContainer> box;

    void SetUp() override {
        box = std::make_shared<InteractionContainer>();
        box->hoverColor = kHover;
        box->pressedColor = kPressed;
        box->pressedOffset = {0, 2};
        box->setSize(100, 40);
        window.setRootWidget(box);
        window.renderFrame(nullptr);
    }
    void frameAfter(double ms) {
        clock.advanceMs(ms);
        window.renderFrame(nullptr);
    }
};

TEST_F(HighlightFixture, EachStateHasItsTint) {
    EXPECT_EQ(box->highlightColor().a, 0.0f) << "idle shows nothing";

    window.dispatchMouseMove(10, 10, 0);
    frameAfter(70);
    const float halfway = box->highlightColor().a;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, kHover.a);
    frameAfter(100);
    EXPECT_EQ(box->highlightColor(), kHover) << "hovered, after 140 ms";

    window.dispatchMouseDown(10, 10, kButtonPrimary, 0);
    frameAfter(80);
    EXPECT_EQ(box->highlightColor(), kPressed) << "pressed, after its 70 ms";
    EXPECT_FLOAT_EQ(box->transform().translationY, 2.0f);

    window.dispatchMouseUp(10, 10, kButtonPrimary, 0);
    frameAfter(200);
    EXPECT_EQ(box->highlightColor(), kHover);
    EXPECT_FLOAT_EQ(box->transform().translationY, 0.0f);

    window.dispatchMouseMove(300, 300, 0);
    frameAfter(200);
    const Color idle = box->highlightColor();
    EXPECT_EQ(idle.a, 0.0f);
    EXPECT_EQ(idle.r, kHover.r) << "the fade back changes only the alpha";

    box->setEnabled(false);
    EXPECT_EQ(box->highlightColor(), (Color{0, 0, 0, 0})) << "disabled";
}

TEST_F(HighlightFixture, AHoverTintMakesThePointersLeaveMatter) {
    window.dispatchMouseMove(10, 10, 0);
    EXPECT_TRUE(window.pointerLeaveMatters()) << "the tint must fade when the pointer leaves the window";
    box->hoverColor = {0, 0, 0, 0};
    EXPECT_FALSE(window.pointerLeaveMatters()) << "no tint, no offset, nothing to tap: nothing to undo";
    box->hoverOffset = {0, -1};
    EXPECT_TRUE(window.pointerLeaveMatters());
}

TEST_F(HighlightFixture, AnUnchangedTargetDoesNotRestart) {
    window.dispatchMouseMove(10, 10, 0);
    frameAfter(100);
    const float before = box->highlightProgress();
    window.dispatchMouseMove(12, 12, 0);  // still hovered: same target
    EXPECT_EQ(box->highlightProgress(), before);
    frameAfter(10);
    EXPECT_GE(box->highlightProgress(), before);
}

TEST_F(HighlightFixture, DurationZeroJumps) {
    box->hoverDurationMs = 0;
    window.dispatchMouseMove(10, 10, 0);
    EXPECT_EQ(box->highlightColor(), kHover);
}

TEST(InteractionContainer, UnmountedWidgetJumpsAndUnmountResets) {
    auto box = std::make_shared<InteractionContainer>();
    box->hoverColor = kHover;
    box->hoverOffset = {3, 0};
    WidgetTestApi(*box).setHovered(true);
    MouseEvent move(kEventMouseMove, 1, 1);
    box->onEvent(move);
    EXPECT_EQ(box->highlightColor(), kHover);
    EXPECT_FLOAT_EQ(box->transform().translationX, 3.0f);
    box->onUnmount();
    EXPECT_EQ(box->highlightColor().a, 0.0f);
    EXPECT_FLOAT_EQ(box->transform().translationX, 0.0f);
}

}  // namespace
}  // namespace lumo
