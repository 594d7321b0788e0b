#include "input/hooks/pointer_moves.h"

#include <utility>

namespace quorv {

void PointerMoveQueue::Add(PointerSample sample) {
    std::lock_guard<std::mutex> hold(lock_);
    open_.push_back(sample);
}

std::optional<PointerSample> PointerMoveQueue::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    if (open_.empty())
        return std::nullopt;
    const PointerSample last = open_.back();
    closed_.push_back(std::move(open_));
    open_.clear();
    return last;
}

void PointerMoveQueue::Reopen() {
    std::lock_guard<std::mutex> hold(lock_);
    if (closed_.empty())
        return;
    PointerMoves batch = std::move(closed_.back());
    closed_.pop_back();
    batch.insert(batch.end(), open_.begin(), open_.end());
    open_ = std::move(batch);
}

PointerMoves PointerMoveQueue::Take() {
    std::lock_guard<std::mutex> hold(lock_);
    if (closed_.empty())
        return {};
    PointerMoves batch = std::move(closed_.front());
    closed_.pop_front();
    return batch;
}

void PointerMoveQueue::DropOpen() {
    std::lock_guard<std::mutex> hold(lock_);
    open_.clear();
}

}  // namespace quorv
