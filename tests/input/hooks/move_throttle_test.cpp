#include "input/hooks/move_throttle.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(MoveThrottle, OneMovePerFrameAndTheHeldMovesGoOutAFrameAfterThePointerStops) {
    MoveThrottle throttle;
    EXPECT_TRUE(throttle.Admit(1000)) << "the first move goes out";
    EXPECT_FALSE(throttle.DueInMs(1000)) << "nothing held";
    EXPECT_FALSE(throttle.Admit(1005));
    EXPECT_EQ(throttle.DueInMs(1005), 16u);
    EXPECT_FALSE(throttle.Admit(1010)) << "held with the one before";
    EXPECT_EQ(throttle.DueInMs(1010), 16u) << "a frame after the last held move";
    EXPECT_EQ(throttle.DueInMs(1020), 6u);
    EXPECT_FALSE(throttle.TakeDue(1016)) << "the pointer may still be moving: the next move takes them along";
    EXPECT_FALSE(throttle.TakeDue(1025));
    EXPECT_TRUE(throttle.TakeDue(1026));
    EXPECT_FALSE(throttle.TakeDue(1060)) << "given once";
    EXPECT_FALSE(throttle.Admit(1030)) << "the frame counts from the held moves' sending";
    EXPECT_TRUE(throttle.TakeDue(1046));
    EXPECT_TRUE(throttle.Admit(1080)) << "a move after a quiet frame goes out at once";
    EXPECT_FALSE(throttle.Admit(1090));
    EXPECT_TRUE(throttle.Admit(1096)) << "a move once the frame has passed goes out with the held ones";
    EXPECT_FALSE(throttle.DueInMs(1096)) << "nothing held any more";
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

TEST(MoveThrottle, TheLatestMovesPaceSetsTheInterval) {
    MoveThrottle throttle;
    EXPECT_TRUE(throttle.Admit(1000, MovePace::Counting));
    EXPECT_FALSE(throttle.Admit(1020, MovePace::Counting)) << "the statistics alone: a tenth of a second";
    EXPECT_EQ(throttle.DueInMs(1020), MoveThrottle::kCountingMs);
    EXPECT_TRUE(throttle.Admit(1020 + MoveThrottle::kFrameMs, MovePace::Frame))
        << "the spotlight came up: a frame after the last message is enough";
    EXPECT_FALSE(throttle.Admit(1040, MovePace::Frame));
    EXPECT_EQ(throttle.DueInMs(1040), MoveThrottle::kFrameMs);
    EXPECT_FALSE(throttle.Admit(1050, MovePace::Counting)) << "it went: the moves are counted again";
    EXPECT_FALSE(throttle.TakeDue(1050 + MoveThrottle::kFrameMs));
    EXPECT_TRUE(throttle.TakeDue(1050 + MoveThrottle::kCountingMs));
}

// The hook thread as it runs: each move is offered to the throttle; between two moves the thread waits
// until the next move or until DueInMs, whichever comes first, and a wait that ends before the next move
// (a timeout) sends the held moves.
TEST(MoveThrottle, AStreamOfMovesNeedsNoTimeoutsAndEveryMoveGoesOutWithinTwoIntervals) {
    struct Case {
        const char* name;
        std::uint64_t intervalMs;  // between two moves
        MovePace pace;
    };
    const Case cases[] = {
        {"1000 Hz", 1, MovePace::Frame},           {"125 Hz", 8, MovePace::Frame},
        {"100 Hz", 10, MovePace::Frame},           {"66 Hz", 15, MovePace::Frame},
        {"60 Hz", 16, MovePace::Frame},            {"40 Hz", 25, MovePace::Frame},
        {"1000 Hz, counted", 1, MovePace::Counting}, {"100 Hz, counted", 10, MovePace::Counting},
        {"20 Hz, counted", 50, MovePace::Counting},  {"12 Hz, counted", 80, MovePace::Counting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t paceMs = MoveThrottle::IntervalMs(c.pace);
        MoveThrottle throttle;
        constexpr int kMoves = 300;
        const std::uint64_t start = 1000;
        int messages = 0;
        int timeouts = 0;
        std::optional<std::uint64_t> oldestUnsent;  // the tick of the oldest move not yet sent
        std::uint64_t longestWait = 0;
        std::uint64_t lastMessage = 0;
        std::uint64_t shortestGap = UINT64_MAX;
        const auto sent = [&](std::uint64_t now) {
            if (messages > 0)
                shortestGap = std::min(shortestGap, now - lastMessage);
            ++messages;
            lastMessage = now;
            if (oldestUnsent)
                longestWait = std::max(longestWait, now - *oldestUnsent);
            oldestUnsent.reset();
        };
        std::uint64_t now = start;
        for (int i = 0; i < kMoves; ++i) {
            const std::uint64_t move = start + static_cast<std::uint64_t>(i) * c.intervalMs;
            // The wait before this move.
            for (std::optional<std::uint64_t> due = throttle.DueInMs(now); due && now + *due < move;
                 due = throttle.DueInMs(now)) {
                now += *due;
                ASSERT_TRUE(throttle.TakeDue(now));
                ++timeouts;
                sent(now);
            }
            now = move;
            if (!oldestUnsent)
                oldestUnsent = now;
            if (throttle.Admit(now, c.pace))
                sent(now);
        }
        const std::uint64_t lastMove = now;
        const std::optional<std::uint64_t> tail = throttle.DueInMs(now);
        if (tail) {
            now += *tail;
            ASSERT_TRUE(throttle.TakeDue(now));
            sent(now);
            EXPECT_EQ(now - lastMove, paceMs) << "the last held moves go out an interval after the pointer stops";
        } else {
            EXPECT_FALSE(oldestUnsent) << "nothing held: everything went out";
        }
        EXPECT_FALSE(throttle.DueInMs(now));
        EXPECT_EQ(timeouts, 0) << "while the pointer moves, the moves themselves carry the held ones out";
        EXPECT_GE(shortestGap, paceMs) << "at most one message per interval";
        EXPECT_LT(longestWait, 2 * paceMs) << "no move waits two intervals";
        EXPECT_LE(static_cast<std::uint64_t>(messages), (lastMove - start) / paceMs + 2);
    }
}

}  // namespace
}  // namespace quorv
