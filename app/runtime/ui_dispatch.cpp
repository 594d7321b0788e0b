#include "app/runtime/ui_dispatch.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/util/debug_log.h"

namespace quorv {
namespace {

void RunLogged(UiTask& task, bool& threw) {
    threw = false;
    try {
        task();
    } catch (const std::exception& e) {
        threw = true;
        LogFormat("[UiDispatch] UI task failed: {}", e.what());
    } catch (...) {
        threw = true;
        Log("[UiDispatch] UI task failed: unknown exception");
    }
}

}  // namespace

UiDispatcher::UiDispatcher(UiDispatchPlatform platform) : platform_(std::move(platform)) {}

bool UiDispatcher::IsLive(void* window) const {
    return window != nullptr && platform_.isWindow && platform_.isWindow(window);
}

void UiDispatcher::Attach(void* window) {
    std::lock_guard guard(lock_);
    window_.store(window, std::memory_order_release);
}

bool UiDispatcher::IsOnUiThread() const {
    void* window = window_.load(std::memory_order_acquire);
    return IsLive(window) && platform_.isWindowThread && platform_.isWindowThread(window);
}

bool UiDispatcher::PostToUi(UiTask task) {
    if (!task) {
        return false;
    }
    std::optional<UiTask> unposted;
    {
        std::lock_guard guard(lock_);
        void* window = window_.load(std::memory_order_acquire);
        if (IsLive(window) && platform_.postTask) {
            const std::uintptr_t token = pending_.Add(std::move(task));
            if (platform_.postTask(window, token)) {
                return true;
            }
            unposted = pending_.Take(token);
        }
    }
    // The task (or what is left of it) is destroyed here, outside the dispatch lock, so that its
    // destructor may post again.
    return false;
}

bool UiDispatcher::RunOnUi(UiTask task) {
    if (!task) {
        return false;
    }
    if (IsOnUiThread()) {
        bool threw = false;
        RunLogged(task, threw);
        return !threw;
    }
    return PostToUi(std::move(task));
}

void UiDispatcher::RunPosted(std::uintptr_t token) {
    if (token == 0) {
        return;
    }
    std::optional<UiTask> task = pending_.Take(token);
    if (task && *task) {
        bool threw = false;
        RunLogged(*task, threw);
    }
}

bool UiDispatcher::DiscardPosted(std::uintptr_t token) {
    return pending_.Take(token).has_value();
}

std::size_t UiDispatcher::DiscardPending() {
    return pending_.Clear();
}

}  // namespace quorv
