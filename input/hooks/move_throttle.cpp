#include "input/hooks/move_throttle.h"

namespace quorv {

bool MoveThrottle::Admit(std::uint64_t nowMs, MovePace pace) {
    intervalMs_ = IntervalMs(pace);
    if (!sentAny_ || nowMs - lastSent_ >= intervalMs_) {
        lastSent_ = nowMs;
        sentAny_ = true;
        held_ = false;  // the held moves go out with this one
        return true;
    }
    held_ = true;
    lastHeld_ = nowMs;
    return false;
}

bool MoveThrottle::TakeHeld() {
    const bool held = held_;
    held_ = false;
    return held;
}

bool MoveThrottle::TakeDue(std::uint64_t nowMs) {
    // The last held move came after the last message: an interval after it, one after that has passed too.
    if (!held_ || nowMs - lastHeld_ < intervalMs_)
        return false;
    lastSent_ = nowMs;
    return TakeHeld();
}

std::optional<std::uint64_t> MoveThrottle::DueInMs(std::uint64_t nowMs) const {
    if (!held_)
        return std::nullopt;
    const std::uint64_t since = nowMs - lastHeld_;
    return since >= intervalMs_ ? 0 : intervalMs_ - since;
}

}  // namespace quorv
