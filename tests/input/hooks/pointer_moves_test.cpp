#include "input/hooks/pointer_moves.h"

#include <gtest/gtest.h>

#include <thread>

namespace quorv {
namespace {

PointerSample At(int x, int y, std::uint64_t tick) {
    return {{x, y}, tick};
}

TEST(PointerMoveQueue, EachMessageTakesTheMovesSinceTheOneBeforeInOrder) {
    PointerMoveQueue queue;
    EXPECT_FALSE(queue.Close()) << "no move, no message";
    queue.Add(At(1, 1, 10));
    queue.Add(At(2, 1, 12));
    EXPECT_EQ(queue.Close(), At(2, 1, 12)) << "the message carries the batch's last point";
    queue.Add(At(3, 1, 30));
    EXPECT_EQ(queue.Close(), At(3, 1, 30));
    queue.Add(At(4, 1, 40));  // still open: its message is not posted yet

    EXPECT_EQ(queue.Take(), (PointerMoves{At(1, 1, 10), At(2, 1, 12)}));
    EXPECT_EQ(queue.Take(), (PointerMoves{At(3, 1, 30)}));
    EXPECT_TRUE(queue.Take().empty()) << "the open batch belongs to no message yet";
    EXPECT_EQ(queue.Close(), At(4, 1, 40));
    EXPECT_EQ(queue.Take(), (PointerMoves{At(4, 1, 40)}));
}

TEST(PointerMoveQueue, AFailedPostKeepsItsMovesForTheNextMessage) {
    PointerMoveQueue queue;
    queue.Add(At(1, 0, 1));
    queue.Add(At(2, 0, 2));
    ASSERT_TRUE(queue.Close());
    queue.Add(At(3, 0, 3));  // a move that came while the post failed
    queue.Reopen();
    EXPECT_TRUE(queue.Take().empty()) << "the failed message's batch is not waiting for the hub";
    EXPECT_EQ(queue.Close(), At(3, 0, 3));
    EXPECT_EQ(queue.Take(), (PointerMoves{At(1, 0, 1), At(2, 0, 2), At(3, 0, 3)})) << "none lost, none reordered";
    queue.Reopen();  // nothing closed: nothing happens
    EXPECT_FALSE(queue.Close());
}

TEST(PointerMoveQueue, StoppingDropsOnlyTheOpenBatch) {
    PointerMoveQueue queue;
    queue.Add(At(1, 0, 1));
    ASSERT_TRUE(queue.Close());
    queue.Add(At(2, 0, 2));
    queue.DropOpen();
    EXPECT_FALSE(queue.Close());
    EXPECT_EQ(queue.Take(), (PointerMoves{At(1, 0, 1)})) << "a posted message still finds its moves";
}

TEST(PointerMoveQueue, TheHubTakesWhileTheHookAdds) {
    PointerMoveQueue queue;
    constexpr int kMoves = 20000;
    std::thread hook([&] {
        for (int i = 1; i <= kMoves; ++i) {
            queue.Add(At(i, 0, static_cast<std::uint64_t>(i)));
            if (i % 7 == 0 || i == kMoves) {
                queue.Close();
            }
        }
    });
    int next = 1;
    while (next <= kMoves) {
        for (const PointerSample& sample : queue.Take()) {
            ASSERT_EQ(sample.point.x, next) << "every move once, in order";
            ++next;
        }
    }
    hook.join();
    EXPECT_TRUE(queue.Take().empty());
}

}  // namespace
}  // namespace quorv
