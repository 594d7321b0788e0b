#include "capture/pin/pin_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/pin/pin_surface.h"

namespace quorv {
namespace {

TEST(PinGeometry, MarginIsSixteenUnitsRounded) {
    EXPECT_EQ(PinMargin(1.0f), 16);
    EXPECT_EQ(PinMargin(1.25f), 20);
    EXPECT_EQ(PinMargin(1.5f), 24);
    EXPECT_EQ(PinMargin(1.75f), 28);
}

TEST(PinGeometry, OpacityStepsStopAtTheTenthAndAtOne) {
    float opacity = 1.0f;
    EXPECT_FLOAT_EQ(StepPinOpacity(opacity, true), 1.0f);
    for (int i = 0; i < 30; ++i) {
        opacity = StepPinOpacity(opacity, false);
    }
    EXPECT_FLOAT_EQ(opacity, 0.1f);
    EXPECT_EQ(PinSurface::OpacityText(opacity), "10%");
    opacity = StepPinOpacity(opacity, true);
    EXPECT_NEAR(opacity, 0.15f, 1e-5);
    EXPECT_EQ(PinSurface::OpacityText(opacity), "15%");
    for (int i = 0; i < 30; ++i) {
        opacity = StepPinOpacity(opacity, true);
    }
    EXPECT_FLOAT_EQ(opacity, 1.0f);
    EXPECT_EQ(PinSurface::OpacityText(opacity), "100%");
    // 18 notches down from full: no float drift below the floor or above it.
    opacity = 1.0f;
    for (int i = 0; i < 18; ++i) {
        opacity = StepPinOpacity(opacity, false);
    }
    EXPECT_GE(opacity, 0.1f);
    EXPECT_EQ(PinSurface::OpacityText(opacity), "10%");
}

struct NudgeCase {
    const char* name;
    ScreenRect window;
    PinCommand command;
    bool shift;
    ScreenPoint expected;
};

TEST(PinGeometry, NudgesStopWithTheImageAtTheVirtualScreenEdge) {
    // Virtual screen (-1280, 0) .. (1280, 800); margin 16; a 232 x 132 window holds a 200 x 100 image.
    const ScreenRect screen{-1280, 0, 1280, 800};
    const NudgeCase cases[] = {
        {"right by 1", {100, 100, 332, 232}, PinCommand::NudgeRight, false, {101, 100}},
        {"right by 5 with Shift", {100, 100, 332, 232}, PinCommand::NudgeRight, true, {105, 100}},
        {"left by 1", {100, 100, 332, 232}, PinCommand::NudgeLeft, false, {99, 100}},
        {"up by 5", {100, 100, 332, 232}, PinCommand::NudgeUp, true, {100, 95}},
        {"down by 1", {100, 100, 332, 232}, PinCommand::NudgeDown, false, {100, 101}},
        {"the margin may leave the screen on the left",
         {-1294, 100, -1062, 232},
         PinCommand::NudgeLeft,
         false,
         {-1295, 100}},
        {"the image may not", {-1296, 100, -1064, 232}, PinCommand::NudgeLeft, true, {-1296, 100}},
        {"Shift stops at the edge, not short of it",
         {-1293, 100, -1061, 232},
         PinCommand::NudgeLeft,
         true,
         {-1296, 100}},
        {"right edge: image edge at 1280", {1062, 100, 1294, 232}, PinCommand::NudgeRight, true, {1064, 100}},
        {"top edge", {100, -14, 332, 118}, PinCommand::NudgeUp, true, {100, -16}},
        {"bottom edge", {100, 682, 332, 814}, PinCommand::NudgeDown, true, {100, 684}},
        {"a window larger than the screen keeps the image's left edge at the screen's",
         {-1300, 0, 1400, 132},
         PinCommand::NudgeRight,
         false,
         {-1296, 0}},
    };
    for (const NudgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPoint moved = NudgePinWindow(c.window, c.command, c.shift, screen, 16);
        EXPECT_EQ(moved.x, c.expected.x);
        EXPECT_EQ(moved.y, c.expected.y);
    }
}

TEST(PinGeometry, DoubleClickNeedsAFirstPressCloseInTimeAndPlace) {
    const DoubleClickRule rule{500, 4, 4};
    const PinClick first{1000, {100, 100}};
    EXPECT_TRUE(IsPinDoubleClick(first, 1500, {104, 96}, rule));
    EXPECT_FALSE(IsPinDoubleClick(first, 1501, {100, 100}, rule));
    EXPECT_FALSE(IsPinDoubleClick(first, 1200, {105, 100}, rule));
    EXPECT_FALSE(IsPinDoubleClick(first, 1200, {100, 95}, rule));
    // After a double click the tick is 0: a third press starts a new sequence.
    EXPECT_FALSE(IsPinDoubleClick(PinClick{0, {100, 100}}, 1200, {100, 100}, rule));
}

TEST(PinGeometry, CommandParametersCarryShiftInBitEight) {
    EXPECT_EQ(PinCommandParam(PinCommand::NudgeLeft, true), 9u + 256u);
    EXPECT_EQ(PinCommandParam(PinCommand::Close), 4u);
}

}  // namespace
}  // namespace quorv
