#include "app/runtime/ui_dispatch.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

#include "app/runtime/payload_registry.h"
#include "app/runtime/ui_dispatch_platform.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

std::mutex g_dispatchLock;
std::atomic<void*> g_dispatchWindow{nullptr};

UiDispatchPlatform& Platform() {
    static UiDispatchPlatform platform = SystemUiDispatchPlatform();
    return platform;
}

PayloadRegistry<UiTask>& PendingTasks() {
    static PayloadRegistry<UiTask> tasks;
    return tasks;
}

bool IsLive(void* window) {
    return window != nullptr && Platform().isWindow != nullptr && Platform().isWindow(window);
}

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

UiDispatchPlatform SetUiDispatchPlatformForTesting(UiDispatchPlatform platform) {
    std::lock_guard guard(g_dispatchLock);
    UiDispatchPlatform previous = Platform();
    Platform() = platform;
    return previous;
}

void SetUiDispatchWindow(void* window) {
    std::lock_guard guard(g_dispatchLock);
    g_dispatchWindow.store(window, std::memory_order_release);
}

bool IsOnUiThread() {
    void* window = g_dispatchWindow.load(std::memory_order_acquire);
    return IsLive(window) && Platform().isWindowThread != nullptr && Platform().isWindowThread(window);
}

bool PostToUi(UiTask task) {
    if (!task) {
        return false;
    }
    std::optional<UiTask> unposted;
    {
        std::lock_guard guard(g_dispatchLock);
        void* window = g_dispatchWindow.load(std::memory_order_acquire);
        if (IsLive(window) && Platform().postTask != nullptr) {
            const std::uintptr_t token = PendingTasks().Add(std::move(task));
            if (Platform().postTask(window, token)) {
                return true;
            }
            unposted = PendingTasks().Take(token);
        }
    }
    // The task (or what is left of it) is destroyed here, outside the dispatch lock, so that its
    // destructor may post again.
    return false;
}

bool RunOnUi(UiTask task) {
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

void RunPostedUiTask(std::uintptr_t token) {
    if (token == 0) {
        return;
    }
    std::optional<UiTask> task = PendingTasks().Take(token);
    if (task && *task) {
        bool threw = false;
        RunLogged(*task, threw);
    }
}

bool DiscardPostedUiTask(std::uintptr_t token) {
    return PendingTasks().Take(token).has_value();
}

std::size_t DiscardPendingUiTasks() {
    return PendingTasks().Clear();
}

}  // namespace quorv
