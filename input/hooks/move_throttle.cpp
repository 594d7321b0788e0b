#include "input/hooks/move_throttle.h"

namespace quorv {

bool MoveThrottle::Admit(std::uint64_t nowMs, std::uintptr_t wParam, std::uintptr_t lParam) {
    if (!held_ && (!sentAny_ || nowMs - lastSent_ >= kFrameMs)) {
        lastSent_ = nowMs;
        sentAny_ = true;
        return true;
    }
    held_ = HeldMove{wParam, lParam};
    return false;
}

std::optional<HeldMove> MoveThrottle::TakeHeld() {
    std::optional<HeldMove> move = held_;
    held_.reset();
    return move;
}

std::optional<HeldMove> MoveThrottle::TakeDue(std::uint64_t nowMs) {
    if (!held_ || nowMs - lastSent_ < kFrameMs)
        return std::nullopt;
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
