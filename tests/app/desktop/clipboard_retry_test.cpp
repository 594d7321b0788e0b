#include "app/desktop/clipboard_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorv::Utils {
namespace {

// A clipboard that another program holds for its first `refusals` opens.
struct RefusingClipboard {
    int refusals = 0;
    int opens = 0;
    std::vector<std::chrono::milliseconds> pauses;

    bool Open() { return ++opens > refusals; }
};

struct RetryCase {
    int refusals;
    bool opened;
    int opens;
    int pauses;
};

TEST(ClipboardRetry, OpensOnceTheHolderLetsGoWithinTheAttempts) {
    const RetryCase cases[] = {
        {0, true, 1, 0}, {1, true, 2, 1}, {5, true, 6, 5}, {9, true, 10, 9}, {10, false, 10, 9}, {50, false, 10, 9},
    };
    for (const RetryCase& c : cases) {
        RefusingClipboard clipboard{c.refusals};
        const bool opened = RetryClipboardAttempt(
            [&] { return clipboard.Open(); }, [&](std::chrono::milliseconds ms) { clipboard.pauses.push_back(ms); });
        EXPECT_EQ(opened, c.opened) << c.refusals;
        EXPECT_EQ(clipboard.opens, c.opens) << c.refusals;
        ASSERT_EQ(static_cast<int>(clipboard.pauses.size()), c.pauses) << c.refusals;
        for (std::chrono::milliseconds pause : clipboard.pauses)
            EXPECT_EQ(pause, kClipboardRetry.pause);
    }
}

TEST(ClipboardRetry, TheWholeWaitStaysShortAndBounded) {
    RefusingClipboard clipboard{1000};
    std::chrono::milliseconds waited{0};
    EXPECT_FALSE(
        RetryClipboardAttempt([&] { return clipboard.Open(); }, [&](std::chrono::milliseconds ms) { waited += ms; }));
    EXPECT_GT(waited, std::chrono::milliseconds(100));
    EXPECT_LE(waited, std::chrono::milliseconds(250));
}

TEST(ClipboardRetry, FollowsTheGivenPolicy) {
    RefusingClipboard clipboard{3};
    std::vector<std::chrono::milliseconds> pauses;
    EXPECT_FALSE(RetryClipboardAttempt([&] { return clipboard.Open(); },
                                       [&](std::chrono::milliseconds ms) { pauses.push_back(ms); },
                                       ClipboardRetry{3, std::chrono::milliseconds(7)}));
    EXPECT_EQ(clipboard.opens, 3);
    EXPECT_EQ(pauses,
              (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(7), std::chrono::milliseconds(7)}));
}

}  // namespace
}  // namespace quorv::Utils
