// The bounded retry of a replace that another program holds up.
#include "app/util/held_file_retry.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace quorv {
namespace {

std::error_code SystemError(int value) {
    return {value, std::system_category()};
}

TEST(HeldFileRetry, OnlyHoldingErrorsAreTriedAgain) {
    struct Case {
        std::error_code error;
        bool held;
    };
    const Case cases[] = {
        {SystemError(5), true},
        {SystemError(32), true},
        {SystemError(33), true},
        {SystemError(1175), true},
        {SystemError(1224), true},
        {SystemError(2), false},
        {SystemError(3), false},
        {SystemError(112), false},
        {SystemError(1176), false},
        {SystemError(1177), false},
        {std::error_code(32, std::generic_category()), false},
        {std::error_code(), false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(IsHeldFileError(entry.error), entry.held)
            << entry.error.value() << " " << entry.error.category().name();
}

TEST(HeldFileRetry, TriesUntilTheHolderLetsGoOrTheTimeIsUp) {
    struct Case {
        const char* what;
        std::vector<int> failures;  // the error of each failing attempt; then it succeeds (0 ends)
        bool succeeds;
        std::size_t attempts;
    };
    std::vector<int> alwaysHeld(kHeldFileRetryDelaysMs.size() + 5, 32);
    const Case cases[] = {
        {"at once", {}, true, 1},
        {"after two sharing violations", {32, 32}, true, 3},
        {"after an access error and a lock violation", {5, 33}, true, 3},
        {"a missing folder is not tried again", {3}, false, 1},
        {"a held file that turns into another error stops there", {32, 2}, false, 2},
        {"held for longer than the waits", alwaysHeld, false, kHeldFileRetryDelaysMs.size() + 1},
    };
    for (const Case& entry : cases) {
        std::size_t attempts = 0;
        std::vector<unsigned> waits;
        std::error_code error;
        const bool done = RetryWhileHeld(
            [&](std::error_code& result) {
                const std::size_t index = attempts++;
                if (index < entry.failures.size()) {
                    result = SystemError(entry.failures[index]);
                    return false;
                }
                result.clear();
                return true;
            },
            error, [&](unsigned milliseconds) { waits.push_back(milliseconds); });
        EXPECT_EQ(done, entry.succeeds) << entry.what;
        EXPECT_EQ(attempts, entry.attempts) << entry.what;
        EXPECT_EQ(waits.size(), attempts - 1) << entry.what << ": a wait before each further attempt";
        EXPECT_EQ(!error, entry.succeeds) << entry.what;
    }
    const unsigned total = std::accumulate(kHeldFileRetryDelaysMs.begin(), kHeldFileRetryDelaysMs.end(), 0u);
    EXPECT_GE(total, 1000u);
    EXPECT_LE(total, 5000u) << "bounded: a save does not hang on a file held for good";
}

}  // namespace
}  // namespace quorv
