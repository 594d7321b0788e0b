#include "lumo/core/frame_request.h"

namespace lumo {

void FrameRequests::attach(const void* window, FrameWaker* waker) {
    std::lock_guard<std::mutex> lock(mutex_);
    attached_.push_back({window, waker});
}

void FrameRequests::detach(FrameWaker* waker) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(attached_, [waker](const Attached& a) { return a.waker == waker; });
}

void FrameRequests::requestFrameFor(const void* owner) {
    // Woken under the lock: a detached waker is never touched again.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Attached& a : attached_) {
        if (!owner || a.window == owner)
            a.waker->wake();
    }
}

bool FrameRequests::claimPrimary(const void* driver) {
    const void* expected = nullptr;
    return primary_.compare_exchange_strong(expected, driver) || expected == driver;
}

void FrameRequests::releasePrimary(const void* driver) {
    const void* expected = driver;
    primary_.compare_exchange_strong(expected, nullptr);
}

}  // namespace lumo
