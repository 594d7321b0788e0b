#include "input/hooks/move_throttle.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(MoveThrottle, OneMovePerFrameAndTheLastPositionArrives) {
    MoveThrottle throttle;
    EXPECT_TRUE(throttle.Admit(1000, 0x200, 1)) << "the first move goes out";
    EXPECT_FALSE(throttle.DueInMs(1000)) << "nothing held";
    EXPECT_FALSE(throttle.Admit(1005, 0x200, 2));
    EXPECT_FALSE(throttle.Admit(1010, 0x200, 3)) << "a newer move replaces the held one";
    EXPECT_EQ(throttle.DueInMs(1010), 6u);
    EXPECT_FALSE(throttle.TakeDue(1015)) << "its frame has not passed";
    EXPECT_EQ(throttle.TakeDue(1016), (HeldMove{0x200, 3}));
    EXPECT_FALSE(throttle.TakeDue(1040)) << "given once";
    EXPECT_FALSE(throttle.Admit(1020, 0x200, 4)) << "the frame counts from the held move's sending";
    EXPECT_TRUE(throttle.TakeDue(1032));
    EXPECT_TRUE(throttle.Admit(1060, 0x200, 5)) << "a move after a quiet frame goes out at once";
}

TEST(MoveThrottle, AnotherEventTakesTheHeldMoveFirst) {
    MoveThrottle throttle;
    EXPECT_TRUE(throttle.Admit(0, 0x200, 1));
    EXPECT_FALSE(throttle.Admit(4, 0x200, 2));
    EXPECT_EQ(throttle.TakeHeld(), (HeldMove{0x200, 2}));
    EXPECT_FALSE(throttle.TakeHeld());
    EXPECT_FALSE(throttle.DueInMs(5));
    EXPECT_FALSE(throttle.Admit(6, 0x200, 3)) << "still the same frame as the first";
}

}  // namespace
}  // namespace quorv
