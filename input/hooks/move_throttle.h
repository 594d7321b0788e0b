#pragma once
// When plain pointer moves go from the mouse hook to the hub: at most one move message per display
// frame. A move that comes sooner after the last message is held (its sample waits in the open batch of
// PointerMoveQueue, with any held before it) and goes out once the frame has passed, or just before the
// next other event, so the hub always learns every move and in order. Hook thread only.

#include <cstdint>
#include <optional>

namespace quorv {

class MoveThrottle {
public:
    static constexpr std::uint64_t kFrameMs = 16;

    // Whether a move message goes out now (taking the held moves along); when not, the move is held.
    bool Admit(std::uint64_t nowMs);
    // Whether moves were held; they are given up here (another event's message takes them along).
    bool TakeHeld();
    // Whether held moves are due (their frame has passed); their message counts as sent then.
    bool TakeDue(std::uint64_t nowMs);
    // Milliseconds until the held moves are due; none while nothing is held.
    std::optional<std::uint64_t> DueInMs(std::uint64_t nowMs) const;

private:
    bool held_ = false;
    std::uint64_t lastSent_ = 0;
    bool sentAny_ = false;
};

}  // namespace quorv
