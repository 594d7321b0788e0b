#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace lumo {

class RefBase;

// Collects the change notifications of reactive values until a flush delivers them, one notification per
// changed value however often it was set. One process-wide manager and one per window.
class BatchUpdateManager : public std::enable_shared_from_this<BatchUpdateManager> {
public:
    // The process-wide manager, created on first use; every render thread flushes it, and the application
    // that runs them installs the scheduler that wakes them.
    static std::shared_ptr<BatchUpdateManager> global();

    // Queues a value (by address); asks the scheduler callback for a flush unless one is scheduled or running.
    void markDirty(uint64_t key);
    // Notifies every pending value that still exists, once; nothing when a flush of this manager is running.
    void flush();
    // Removes a value that is going away (called by the value's destructor).
    void forget(uint64_t key);
    // Installs the callback that schedules a flush (a window's manager asks for a frame of the window).
    void setScheduler(std::function<void()> callback);
    size_t pendingCount();

private:
    void requestFlush();

    std::mutex mutex_;
    std::unordered_set<uint64_t> pending_;
    std::function<void()> scheduler_;
    std::atomic<bool> callbackRunning_{false};
    bool notifyScheduled_ = false;
    bool draining_ = false;
};

}  // namespace lumo
