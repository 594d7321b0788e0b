#include "capture/long_screenshot/overlap_choice.h"

#include <cstdlib>

namespace quorv {

OverlapChoice ChooseOverlap(std::span<const OverlapCandidate> candidates) {
    OverlapChoice choice;
    if (candidates.empty())
        return choice;
    double lowest = candidates.front().score;
    for (const OverlapCandidate& c : candidates)
        lowest = c.score < lowest ? c.score : lowest;
    choice.lowest = lowest;

    for (const OverlapCandidate& c : candidates) {
        if (c.score - lowest < kOverlapTieMargin && (!choice.best || c.offset < choice.best->offset))
            choice.best = c;
    }
    for (const OverlapCandidate& c : candidates) {
        if (std::abs(c.offset - choice.best->offset) >= kOverlapDistinctRows &&
            (!choice.second || c.score < choice.second->score))
            choice.second = c;
    }
    if (choice.best->score > kMaxOverlapCost)
        return choice;
    if (choice.second && choice.second->score - lowest < kOverlapAmbiguityGap) {
        choice.ambiguous = true;
        return choice;
    }
    choice.offset = choice.best->offset;
    return choice;
}

std::optional<std::int32_t> SettleByDistinctPixels(std::span<const DistinctCount> contenders) {
    const DistinctCount* winner = nullptr;
    for (const DistinctCount& c : contenders) {
        if (!winner || c.distinct < winner->distinct ||
            (c.distinct == winner->distinct &&
             (c.score < winner->score || (c.score == winner->score && c.offset < winner->offset))))
            winner = &c;
    }
    if (!winner || winner->score > kMaxOverlapCost)
        return std::nullopt;
    for (const DistinctCount& c : contenders) {
        if (std::abs(c.offset - winner->offset) >= kOverlapDistinctRows &&
            c.distinct < 2 * winner->distinct + kMinDistinctPixels)
            return std::nullopt;
    }
    return winner->offset;
}

}  // namespace quorv
