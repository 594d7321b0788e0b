#include "input/hooks/move_throttle.h"

namespace quorv {

bool MoveThrottle::Admit(std::uint64_t nowMs) {
    if (!sentAny_ || nowMs - lastSent_ >= kFrameMs) {
        lastSent_ = nowMs;
        sentAny_ = true;
        held_ = false;  // the held moves go out with this one
        return true;
    }
    held_ = true;
    return false;
}

bool MoveThrottle::TakeHeld() {
    const bool held = held_;
    held_ = false;
    return held;
}

bool MoveThrottle::TakeDue(std::uint64_t nowMs) {
    if (!held_ || nowMs - lastSent_ < kFrameMs)
        return false;
    lastSent_ = nowMs;
    return TakeHeld();
}

std::optional<std::uint64_t> MoveThrottle::DueInMs(std::uint64_t nowMs) const {
    if (!held_)
        return std::nullopt;
    const std::uint64_t since = nowMs - lastSent_;
    return since >= kFrameMs ? 0 : kFrameMs - since;
}

}  // namespace quorv
