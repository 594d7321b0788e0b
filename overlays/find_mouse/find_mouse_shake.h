#pragma once
// The shake rule of the find-mouse spotlight: pointer samples of the last 500 ms, horizontal steps of
// more than 5 px between two consecutive reports, and direction reversals each less than 500 ms after
// the one before. Vertical movement never counts.

#include <cstdint>
#include <deque>

namespace quorv {

class ShakeTracker {
public:
    static constexpr std::uint64_t kWindowMs = 500;
    static constexpr int kMinStep = 5;

    // One pointer report at the tick; true when it completes a shake of `threshold` reversals. A shake
    // starts the count again and empties the history; the last direction and reversal time stay.
    bool Add(int x, int y, std::uint64_t now, int threshold);
    // Forgets the samples and the count.
    void Clear();

    int Reversals() const { return reversalCount_; }
    std::size_t SampleCount() const { return history_.size(); }

private:
    struct Sample {
        int x;
        int y;
        std::uint64_t tick;
    };
    std::deque<Sample> history_;
    int reversalCount_ = 0;
    int lastDirection_ = 0;
    std::uint64_t lastReversalTime_ = 0;
};

}  // namespace quorv
