#pragma once
// What a window handed the window system while it showed: how many frames, over how long, and how large the
// parts of the partial ones were (in device pixels). Frames are added from the render thread and the sum is
// read on the UI thread, so both go through a lock.

#include <cstdint>
#include <mutex>
#include <string>

#include "lumo/core/geometry.h"

namespace quorv {

struct PresentSum {
    std::uint64_t frames = 0;   // frames presented (whole or a part)
    std::uint64_t partial = 0;  // of them, those that presented a part
    std::uint64_t spanMs = 0;   // from the first frame to the last
    // The average width and height of the parts presented (rounded up), 0 without partial frames.
    int partWidth = 0;
    int partHeight = 0;
};

class PresentTally {
public:
    // One frame at `nowMs`: `shown` in logical pixels at `scale`; an empty part presented nothing and is not
    // counted.
    void Add(const lumo::Rect& shown, bool partial, float scale, std::uint64_t nowMs);
    void Reset();
    PresentSum Sum() const;

private:
    mutable std::mutex mutex_;
    std::uint64_t frames_ = 0;
    std::uint64_t partial_ = 0;
    std::uint64_t first_ = 0;
    std::uint64_t last_ = 0;
    std::uint64_t widths_ = 0;
    std::uint64_t heights_ = 0;
};

// "presents: N over T ms, P of them a part averaging WxH" (without the last clause when none was partial).
std::string DescribePresentSum(const PresentSum& sum);

}  // namespace quorv
