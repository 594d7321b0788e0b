#include "lumo/core/batch_update_manager.h"

#include <exception>

#include <vector>

#include "lumo/core/reactive.h"

namespace lumo {

std::shared_ptr<BatchUpdateManager> BatchUpdateManager::global() {
    static const std::shared_ptr<BatchUpdateManager> manager = std::make_shared<BatchUpdateManager>();
    return manager;
}

void BatchUpdateManager::setScheduler(std::function<void()> callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    scheduler_ = std::move(callback);
}

size_t BatchUpdateManager::pendingCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

void BatchUpdateManager::markDirty(uint64_t key) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pending_.insert(key).second)
            return;
    }
    requestFlush();
}

void BatchUpdateManager::requestFlush() {
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (notifyScheduled_ || draining_)
            return;
        notifyScheduled_ = true;
        callback = scheduler_;
        if (!callback) {
            notifyScheduled_ = false;  // the keys wait for the next flush
            return;
        }
    }
    if (callbackRunning_.exchange(true))
        return;
    try {
        callback();
    } catch (...) {
        callbackRunning_ = false;
        throw;
    }
    callbackRunning_ = false;
}

void BatchUpdateManager::forget(uint64_t key) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.erase(key);
}

void BatchUpdateManager::flush() {
    std::vector<std::shared_ptr<RefBase>> values;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (draining_)
            return;
        draining_ = true;
        for (uint64_t key : pending_) {
            // A value being destroyed is blocked in its destructor on this mutex, so the address is still
            // valid here, and its self-reference no longer locks.
            auto* value = reinterpret_cast<RefBase*>(static_cast<uintptr_t>(key));
            if (auto strong = value->weak_from_this().lock())
                values.push_back(std::move(strong));
        }
        pending_.clear();
        notifyScheduled_ = false;
    }
    auto finish = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        draining_ = false;
        return !pending_.empty();
    };
    // A throwing listener must not cost the other values their notification: carry on, then rethrow
    // the first failure once the whole batch has been delivered.
    std::exception_ptr firstFailure;
    for (const auto& v : values) {
        try {
            v->notifyListeners();
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    const bool more = finish();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (more)
        requestFlush();
}

}  // namespace lumo
