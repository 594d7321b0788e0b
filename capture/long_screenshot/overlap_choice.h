#pragma once
// The decision that places a long-screenshot frame: from the measured costs of candidate offsets,
// the offset to use, or none when the best match is poor or another far-away offset matches
// almost as well.

#include <cstdint>
#include <optional>
#include <span>

namespace quorv {

// One measured offset: the row of the stitched image at which the frame's first row would lie,
// and the mean colour distance of the overlapping rows (0 to 765).
struct OverlapCandidate {
    double score = 0.0;
    std::int32_t offset = 0;
};

// A best match costing more than this is no match.
inline constexpr double kMaxOverlapCost = 30.0;
// Costs closer than this to the lowest one count as a tie; ties go to the larger overlap.
inline constexpr double kOverlapTieMargin = 1.0;
// A second match at least kOverlapDistinctRows away and closer than this to the lowest cost makes
// the placement ambiguous.
inline constexpr double kOverlapAmbiguityGap = 2.5;
inline constexpr std::int32_t kOverlapDistinctRows = 13;

struct OverlapChoice {
    std::optional<std::int32_t> offset;      // the placement; empty when rejected
    std::optional<OverlapCandidate> best;    // the chosen candidate (also when rejected)
    std::optional<OverlapCandidate> second;  // the best candidate far from it, if any
    double lowest = 0.0;                     // the lowest cost of all candidates
    bool ambiguous = false;
};

// Chooses among measured candidates (any order, each offset once). The best is the smallest offset
// (largest overlap) whose cost lies within kOverlapTieMargin of the lowest cost; the second is the
// cheapest candidate at least kOverlapDistinctRows from it. Rejected when no candidate was measured,
// the best costs more than kMaxOverlapCost, or the second lies within kOverlapAmbiguityGap of the
// lowest cost. A candidate left out can change nothing when its cost is at least the lowest cost
// plus kOverlapAmbiguityGap, or above kMaxOverlapCost + kOverlapAmbiguityGap.
OverlapChoice ChooseOverlap(std::span<const OverlapCandidate> candidates);

// A pixel differs clearly when its blue, green and red distances add up to more than this: far
// above what two captures of the same screen differ by.
inline constexpr int kDistinctPixelDifference = 96;
// A rival differing clearly in at least this many pixels more than twice the best one's is told apart from it.
inline constexpr std::int64_t kMinDistinctPixels = 8;

// A candidate within kOverlapAmbiguityGap of the lowest cost, with its clearly differing pixels.
struct DistinctCount {
    std::int32_t offset = 0;
    double score = 0.0;
    std::int64_t distinct = 0;
};

// Settles a choice that the mean costs leave ambiguous. A mean over the whole overlap hides differences confined
// to a few places (lines of text that differ only in a number, marks on a blank page), while a rival that is
// really as good (repeating rows, differences within capture noise) differs clearly nowhere. The winner is the
// contender with the fewest clearly differing pixels (then the lower cost, then the smaller offset); it is taken
// when its cost is at most kMaxOverlapCost and every contender at least kOverlapDistinctRows from it differs
// clearly in at least twice its count plus kMinDistinctPixels. Empty otherwise.
std::optional<std::int32_t> SettleByDistinctPixels(std::span<const DistinctCount> contenders);

}  // namespace quorv
