#pragma once
// When plain pointer moves go from the mouse hook to the hub: at most one move message per display
// frame while a feature shows the moves as they happen, one a tenth of a second while the statistics
// alone count them (MovePace). A move that comes sooner after the last message is held (its sample waits
// in the open batch of PointerMoveQueue, with any held before it) and goes out with the first move once
// the interval has passed, just before the next other event, or, when the pointer stops, an interval
// after the last held move. So the hub always learns every move and in order, and while the pointer
// keeps moving the moves themselves carry the held ones out (the hook thread's wait never ends for
// them). Hook thread only.

#include <cstdint>
#include <optional>

namespace quorv {

// How soon the hub must learn of plain moves: Frame while the moves show on screen as they happen (the
// spotlight following the pointer or watching for a shake, key echo's move echo); Counting while only
// the statistics add up the travel (every move still arrives, with its own time, only in fewer messages).
enum class MovePace : std::uint8_t { Frame, Counting };

class MoveThrottle {
public:
    static constexpr std::uint64_t kFrameMs = 16;
    static constexpr std::uint64_t kCountingMs = 100;

    static constexpr std::uint64_t IntervalMs(MovePace pace) {
        return pace == MovePace::Frame ? kFrameMs : kCountingMs;
    }

    // Whether a move message goes out now (taking the held moves along); when not, the move is held. The
    // pace of the latest move sets the interval.
    bool Admit(std::uint64_t nowMs, MovePace pace = MovePace::Frame);
    // Whether moves were held; they are given up here (another event's message takes them along).
    bool TakeHeld();
    // Whether held moves are due (no move came for an interval after the last of them); their message
    // counts as sent then.
    bool TakeDue(std::uint64_t nowMs);
    // Milliseconds until the held moves are due; none while nothing is held.
    std::optional<std::uint64_t> DueInMs(std::uint64_t nowMs) const;

private:
    bool held_ = false;
    std::uint64_t lastSent_ = 0;
    std::uint64_t lastHeld_ = 0;
    std::uint64_t intervalMs_ = kFrameMs;
    bool sentAny_ = false;
};

}  // namespace quorv
