#include "overlays/host/feature_calls.h"

#include <cstdlib>
#include <mutex>

#include "app/util/debug_log.h"

namespace quorv {

// What a posted task looks at when its turn comes: whether the epoch it was posted in is still the current one.
struct FeatureCallGate::Anchor {
    mutable std::mutex lock;
    std::uint64_t epoch = 0;
    std::size_t pending = 0;

    // The current epoch, with one more task pending in it.
    std::uint64_t Enter() {
        std::lock_guard guard(lock);
        ++pending;
        return epoch;
    }
    // True (and one task fewer pending) when the task of that epoch is to run or was not posted.
    bool Leave(std::uint64_t taskEpoch) {
        std::lock_guard guard(lock);
        if (taskEpoch != epoch) {
            return false;
        }
        --pending;
        return true;
    }
};

FeatureCallGate::FeatureCallGate(FeatureGuard guard, UiPoster& ui)
    : anchor_(std::make_shared<Anchor>()), guard_(std::move(guard)), ui_(ui), uiThread_(std::this_thread::get_id()) {}

FeatureCallGate::~FeatureCallGate() {
    dropPending();
}

bool FeatureCallGate::postTask(std::function<void()> task) {
    if (!task) {
        return false;
    }
    const std::uint64_t epoch = anchor_->Enter();
    std::weak_ptr<Anchor> weak = anchor_;
    // The gate may be gone when the task's turn comes: the task holds the anchor weakly and the gate's
    // own parts by value.
    const bool posted = ui_.PostToUi([weak, epoch, guard = guard_, uiThread = uiThread_, task = std::move(task)] {
        const std::shared_ptr<Anchor> anchor = weak.lock();
        if (!anchor || !anchor->Leave(epoch)) {
            return;
        }
#ifndef NDEBUG
        if (std::this_thread::get_id() != uiThread) {
            LogFormat("[{}] a posted call ran off its UI thread", guard.name());
            std::abort();
        }
#endif
        guard.run("posted call", task);
    });
    if (!posted) {
        anchor_->Leave(epoch);
    }
    return posted;
}

void FeatureCallGate::dropPending() {
    std::lock_guard guard(anchor_->lock);
    ++anchor_->epoch;
    anchor_->pending = 0;
}

std::size_t FeatureCallGate::pending() const {
    std::lock_guard guard(anchor_->lock);
    return anchor_->pending;
}

void FeatureCallGate::checkUiThread([[maybe_unused]] std::string_view what) const {
#ifndef NDEBUG
    if (!onUiThread()) {
        LogFormat("[{}] {} ran off its UI thread", guard_.name(), what);
        std::abort();
    }
#endif
}

}  // namespace quorv
