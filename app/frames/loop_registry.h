#pragma once
// The module's per-thread registry of message loops: at most one loop per thread, reachable from
// any thread by that thread's id. Portable so its rules are tested natively.

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace quorv {

template <typename Loop>
class ThreadLoopRegistry {
public:
    // Creates the (empty) registry. False when it already exists.
    bool Init() {
        std::lock_guard guard(lock_);
        if (loops_) {
            return false;
        }
        loops_.emplace();
        return true;
    }

    // Drops the registry and every entry still in it.
    void Term() {
        std::lock_guard guard(lock_);
        loops_.reset();
    }

    bool IsInitialized() const {
        std::lock_guard guard(lock_);
        return loops_.has_value();
    }

    // False when the registry does not exist, the loop is null or the thread already has a loop.
    bool Add(std::uint32_t threadId, Loop* loop) {
        std::lock_guard guard(lock_);
        if (!loops_ || loop == nullptr) {
            return false;
        }
        return loops_->emplace(threadId, loop).second;
    }

    // False when the thread had no loop.
    bool Remove(std::uint32_t threadId) {
        std::lock_guard guard(lock_);
        return loops_ && loops_->erase(threadId) > 0;
    }

    Loop* Find(std::uint32_t threadId) const {
        std::lock_guard guard(lock_);
        if (!loops_) {
            return nullptr;
        }
        const auto found = loops_->find(threadId);
        return found == loops_->end() ? nullptr : found->second;
    }

private:
    mutable std::mutex lock_;
    std::optional<std::unordered_map<std::uint32_t, Loop*>> loops_;
};

}  // namespace quorv
