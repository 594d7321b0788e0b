#include "overlays/find_mouse/find_mouse_shake.h"

namespace quorv {

bool ShakeTracker::Add(int x, int y, std::uint64_t now, int threshold) {
    history_.push_back({x, y, now});
    while (!history_.empty() && now - history_.front().tick > kWindowMs) {
        history_.pop_front();
    }
    if (history_.size() < 2) {
        return false;
    }
    const int dx = history_.back().x - history_[history_.size() - 2].x;
    const int direction = dx > kMinStep ? 1 : (dx < -kMinStep ? -1 : 0);
    if (direction != 0) {
        if (lastDirection_ != 0 && direction != lastDirection_) {
            reversalCount_ = now - lastReversalTime_ < kWindowMs ? reversalCount_ + 1 : 1;
            lastReversalTime_ = now;
        }
        lastDirection_ = direction;
    }
    if (reversalCount_ >= threshold) {
        reversalCount_ = 0;
        history_.clear();
        return true;
    }
    return false;
}

void ShakeTracker::Clear() {
    history_.clear();
    reversalCount_ = 0;
}

}  // namespace quorv
