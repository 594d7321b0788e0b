#include "overlays/shared/present_tally.h"

#include <cmath>

#include <fmt/format.h>

namespace quorv {
namespace {

// The device pixels a logical span covers once its ends are snapped outwards.
std::uint64_t DevicePixels(float from, float to, float scale) {
    const double span = std::ceil(static_cast<double>(to) * scale) - std::floor(static_cast<double>(from) * scale);
    return span > 0 ? static_cast<std::uint64_t>(span) : 0;
}

}  // namespace

void PresentTally::Add(const lumo::Rect& shown, bool partial, float scale, std::uint64_t nowMs) {
    if (shown.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (frames_ == 0)
        first_ = nowMs;
    last_ = nowMs;
    ++frames_;
    if (!partial)
        return;
    ++partial_;
    widths_ += DevicePixels(shown.left, shown.right, scale);
    heights_ += DevicePixels(shown.top, shown.bottom, scale);
}

void PresentTally::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_ = partial_ = first_ = last_ = widths_ = heights_ = 0;
}

PresentSum PresentTally::Sum() const {
    std::lock_guard<std::mutex> lock(mutex_);
    PresentSum sum;
    sum.frames = frames_;
    sum.partial = partial_;
    sum.spanMs = frames_ > 0 ? last_ - first_ : 0;
    if (partial_ > 0) {
        sum.partWidth = static_cast<int>((widths_ + partial_ - 1) / partial_);
        sum.partHeight = static_cast<int>((heights_ + partial_ - 1) / partial_);
    }
    return sum;
}

std::string DescribePresentSum(const PresentSum& sum) {
    std::string text = fmt::format("presents: {} over {} ms", sum.frames, sum.spanMs);
    if (sum.partial > 0)
        text += fmt::format(", {} of them a part averaging {}x{}", sum.partial, sum.partWidth, sum.partHeight);
    return text;
}

}  // namespace quorv
