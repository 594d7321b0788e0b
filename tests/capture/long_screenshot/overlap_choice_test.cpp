#include "capture/long_screenshot/overlap_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace quorv {
namespace {

struct ChoiceCase {
    const char* name;
    std::vector<OverlapCandidate> candidates;
    std::optional<std::int32_t> offset;
    bool ambiguous;
};

TEST(ChooseOverlap, Table) {
    const ChoiceCase cases[] = {
        {"nothing measured", {}, std::nullopt, false},
        {"single", {{3.0, 50}}, 50, false},
        {"lowest wins", {{9.0, 50}, {2.0, 51}, {8.0, 52}}, 51, false},
        {"near tie goes to the larger overlap", {{2.0, 51}, {2.9, 50}}, 50, false},
        {"a tie of 1.0 is none", {{2.0, 51}, {3.0, 50}}, 51, false},
        {"cost 30 accepted", {{30.0, 40}}, 40, false},
        {"cost 30.5 rejected", {{30.5, 40}}, std::nullopt, false},
        {"far second within 2.5", {{1.0, 40}, {3.4, 53}}, std::nullopt, true},
        {"far second at 2.5", {{1.0, 40}, {3.5, 53}}, 40, false},
        {"close second does not count", {{1.0, 40}, {1.5, 52}}, 40, false},
        {"far near tie is ambiguous", {{1.5, 20}, {1.0, 40}}, std::nullopt, true},
        {"periodic rows", {{0.0, 10}, {0.0, 23}, {0.0, 36}}, std::nullopt, true},
    };
    for (const ChoiceCase& c : cases) {
        const OverlapChoice choice = ChooseOverlap(c.candidates);
        EXPECT_EQ(choice.offset, c.offset) << c.name;
        EXPECT_EQ(choice.ambiguous, c.ambiguous) << c.name;
    }
}

TEST(ChooseOverlap, NearTiesDoNotDriftAwayFromTheLowestCost) {
    // Costs rise by 0.9 per row towards larger overlaps: chaining near ties from one candidate to
    // the next would walk up to offset 90 at cost 14.0.
    std::vector<OverlapCandidate> candidates;
    for (std::int32_t offset = 100; offset >= 90; --offset)
        candidates.push_back({5.0 + 0.9 * (100 - offset), offset});
    const OverlapChoice choice = ChooseOverlap(candidates);
    ASSERT_TRUE(choice.offset);
    EXPECT_EQ(*choice.offset, 99);
    EXPECT_LT(choice.best->score - choice.lowest, 1.0);
    EXPECT_DOUBLE_EQ(choice.lowest, 5.0);
    // A far candidate is judged against the lowest cost, not the chosen one.
    candidates.push_back({7.4, 80});
    EXPECT_TRUE(ChooseOverlap(candidates).ambiguous);
}

TEST(ChooseOverlap, OrderOfCandidatesDoesNotMatter) {
    std::vector<OverlapCandidate> candidates = {{4.0, 30}, {3.5, 31}, {3.2, 32}, {9.0, 45}, {6.0, 60}};
    const OverlapChoice forward = ChooseOverlap(candidates);
    std::reverse(candidates.begin(), candidates.end());
    const OverlapChoice backward = ChooseOverlap(candidates);
    EXPECT_EQ(forward.offset, backward.offset);
    EXPECT_EQ(forward.offset, 30);  // 31 and 30 lie within 1.0 of 3.2
}

TEST(SettleByDistinctPixels, Table) {
    struct Case {
        const char* name;
        std::vector<DistinctCount> contenders;
        std::optional<std::int32_t> offset;
    };
    const Case cases[] = {
        {"nothing to settle", {}, std::nullopt},
        {"lines differing in a number", {{40, 0.0, 0}, {56, 0.6, 180}, {24, 0.7, 150}}, 40},
        {"the cheaper mean loses to the clearer match", {{40, 0.9, 0}, {24, 0.2, 90}}, 40},
        {"repeating rows differ clearly nowhere", {{10, 0.0, 0}, {23, 0.0, 0}, {36, 0.0, 0}}, std::nullopt},
        {"rival just below the margin", {{40, 0.0, 5}, {60, 0.5, 17}}, std::nullopt},
        {"rival at the margin", {{40, 0.0, 5}, {60, 0.5, 18}}, 40},
        {"a rival 13 rows away as clear as the best", {{40, 0.0, 0}, {41, 0.3, 2}, {53, 0.4, 0}}, std::nullopt},
        {"neighbour closer than the distinct rows", {{40, 0.0, 0}, {52, 0.4, 1}}, 40},
        {"equal counts go to the lower cost", {{52, 0.4, 0}, {40, 0.1, 0}}, 40},
        {"the winner must be a match", {{40, 30.5, 0}, {60, 31.0, 400}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettleByDistinctPixels(c.contenders), c.offset) << c.name;
        std::vector<DistinctCount> reversed(c.contenders.rbegin(), c.contenders.rend());
        EXPECT_EQ(SettleByDistinctPixels(reversed), c.offset) << c.name << " (reversed)";
    }
}

}  // namespace
}  // namespace quorv
