#pragma once
// Plain pointer moves on their way from the mouse hook to the hub. The hook posts at most one move
// message per display frame, fewer while only the statistics count them (MoveThrottle) but the hub's features count every move (the statistics'
// travel, the shake that shows the spotlight), so the moves themselves travel beside the messages: the
// hook adds each move it reports to the open batch and closes the batch when it posts a move message; the
// hub takes the oldest closed batch for each move message it handles. One message, one batch, both in
// order: a report carries every move since the one before, and a button or key message posted after it
// comes after all of them. Thread-safe; portable.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "app/util/screen_geometry.h"

namespace quorv {

// One plain move as the hook saw it: where, and when (steady milliseconds).
struct PointerSample {
    ScreenPoint point;
    std::uint64_t tickMs = 0;
    bool operator==(const PointerSample&) const = default;
};

using PointerMoves = std::vector<PointerSample>;

class PointerMoveQueue {
public:
    // ---- The hook's side ----
    void Add(PointerSample sample);
    // Closes the open batch for the move message about to be posted; the batch's last move (the
    // message's point), none when no move was added since the last close.
    std::optional<PointerSample> Close();
    // The message for the batch closed last could not be posted: its moves go back in front of the
    // open batch, for the next message.
    void Reopen();

    // ---- The hub's side ----
    // The oldest closed batch; empty when there is none (a move message that carried no batch).
    PointerMoves Take();

    // Forgets the moves of the open batch (the hooks stop; what was posted stays for the hub).
    void DropOpen();

private:
    std::mutex lock_;
    PointerMoves open_;
    std::deque<PointerMoves> closed_;
};

}  // namespace quorv
