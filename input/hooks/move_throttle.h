#pragma once
// Plain pointer moves on their way from the mouse hook to the hub, at most one per display frame: a move
// that comes sooner after the last one sent is held (a newer one replaces it) and goes out once the frame
// has passed, or just before the next other event, so the hub always learns the last position and in
// order. Hook thread only.

#include <cstdint>
#include <optional>

namespace quorv {

struct HeldMove {
    std::uintptr_t wParam = 0;
    std::uintptr_t lParam = 0;
    bool operator==(const HeldMove&) const = default;
};

class MoveThrottle {
public:
    static constexpr std::uint64_t kFrameMs = 16;

    // Whether the move goes out now; when not, it is held.
    bool Admit(std::uint64_t nowMs, std::uintptr_t wParam, std::uintptr_t lParam);
    // The held move, given up (before another event goes out).
    std::optional<HeldMove> TakeHeld();
    // The held move once its frame has passed (it counts as sent then).
    std::optional<HeldMove> TakeDue(std::uint64_t nowMs);
    // Milliseconds until the held move is due; none while nothing is held.
    std::optional<std::uint64_t> DueInMs(std::uint64_t nowMs) const;

private:
    std::optional<HeldMove> held_;
    std::uint64_t lastSent_ = 0;
    bool sentAny_ = false;
};

}  // namespace quorv
