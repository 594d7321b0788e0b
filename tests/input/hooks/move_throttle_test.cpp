#include "input/hooks/move_throttle.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(MoveThrottle, OneMovePerFrameAndTheHeldMovesGoOutWhenItHasPassed) {
    MoveThrottle throttle;
    EXPECT_TRUE(throttle.Admit(1000)) << "the first move goes out";
    EXPECT_FALSE(throttle.DueInMs(1000)) << "nothing held";
    EXPECT_FALSE(throttle.Admit(1005));
    EXPECT_FALSE(throttle.Admit(1010)) << "held with the one before";
    EXPECT_EQ(throttle.DueInMs(1010), 6u);
    EXPECT_FALSE(throttle.TakeDue(1015)) << "its frame has not passed";
    EXPECT_TRUE(throttle.TakeDue(1016));
    EXPECT_FALSE(throttle.TakeDue(1040)) << "given once";
    EXPECT_FALSE(throttle.Admit(1020)) << "the frame counts from the held moves' sending";
    EXPECT_TRUE(throttle.TakeDue(1032));
    EXPECT_TRUE(throttle.Admit(1060)) << "a move after a quiet frame goes out at once";
    EXPECT_FALSE(throttle.Admit(1070));
    EXPECT_TRUE(throttle.Admit(1076)) << "a move once the frame has passed goes out with the held ones";
    EXPECT_FALSE(throttle.DueInMs(1076)) << "nothing held any more";
}

TEST(MoveThrottle, AnotherEventTakesTheHeldMovesFirst) {
    MoveThrottle throttle;
    EXPECT_TRUE(throttle.Admit(0));
    EXPECT_FALSE(throttle.Admit(4));
    EXPECT_TRUE(throttle.TakeHeld());
    EXPECT_FALSE(throttle.TakeHeld());
    EXPECT_FALSE(throttle.DueInMs(5));
    EXPECT_FALSE(throttle.Admit(6)) << "still the same frame as the first";
}

}  // namespace
}  // namespace quorv
