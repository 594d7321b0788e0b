#pragma once
// Hands work to the UI thread, the thread that runs the main window's message loop. A UI task runs
// at once when the caller is the UI thread (RunOnUi), else it is posted to the main window, which
// runs it from its message loop. The main window attaches itself as the dispatch window when it is
// created and detaches at the start of its teardown; before and after that, posting fails and the
// task is destroyed unrun.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "app/runtime/payload_registry.h"
#include "app/runtime/ui_dispatch_platform.h"
#include "app/runtime/ui_poster.h"

namespace quorv {

class UiDispatcher final : public UiPoster {
public:
    explicit UiDispatcher(UiDispatchPlatform platform = SystemUiDispatchPlatform());
    UiDispatcher(const UiDispatcher&) = delete;
    UiDispatcher& operator=(const UiDispatcher&) = delete;

    bool PostToUi(UiTask task) override;
    bool RunOnUi(UiTask task) override;
    // True on the thread that owns the live dispatch window.
    bool IsOnUiThread() const override;

    // The main window (its handle as an opaque value) becomes the dispatch window; null detaches it.
    void Attach(void* window);

    // The main window's half, on the UI thread: runs the task posted under token and frees it; an
    // exception is logged. An unknown token does nothing.
    void RunPosted(std::uintptr_t token);
    // Frees the task posted under token without running it (teardown drain). False for an unknown token.
    bool DiscardPosted(std::uintptr_t token);
    // Frees every task still pending without running it. Returns how many there were.
    std::size_t DiscardPending();

private:
    bool IsLive(void* window) const;

    const UiDispatchPlatform platform_;
    std::mutex lock_;
    std::atomic<void*> window_{nullptr};
    PayloadRegistry<UiTask> pending_;
};

}  // namespace quorv
