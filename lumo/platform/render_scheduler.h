#pragma once
// When a window's render thread runs its next frame. A thread with work of its own (a running animation, an
// unfinished frame, a per-frame callback) runs frames one frame interval apart; a thread without any sleeps
// until it is woken. Whoever hands the window work (a posted task, damage, a batch of value changes, an
// animation start, a resize, a show, the stop) wakes it. Portable: the blocking itself is a RenderWaiter's.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "lumo/core/frame_request.h"

namespace lumo {

// A one-shot wake signal the render thread sleeps on: a wake given while nobody sleeps ends the next sleep.
class RenderWaiter {
public:
    virtual ~RenderWaiter() = default;
    // Returns when woken, or (timeoutNs >= 0) when that many nanoseconds have passed.
    virtual void sleep(int64_t timeoutNs) = 0;
    virtual void wake() = 0;
};

// The portable waiter: a flag under a mutex and a condition variable.
std::unique_ptr<RenderWaiter> makeConditionRenderWaiter();

class RenderScheduler : public FrameWaker {
public:
    using Clock = std::function<int64_t()>;  // monotonic nanoseconds

    explicit RenderScheduler(std::unique_ptr<RenderWaiter> waiter, Clock clock = {});

    // Prepares a run of the render thread, before the thread starts (and clears an earlier stop): seconds
    // between frames; `uncapped` lets a wake-up run a frame at once rather than one interval after the last
    // (windows with a frame-rate cap wait for it).
    void start(double frameIntervalSeconds, bool uncapped);

    // Called by the render thread as it starts: it is the thread that waits, and its first frame is due now.
    void enter();
    // Called by the render thread as it ends.
    void leave();

    // Work arrived; any thread. From another thread it wakes the waiting render thread; on the render thread
    // itself (work made during a frame) the next frame follows at the frame interval.
    void wake() override;
    // Ends the waiting for good (until the next start); any thread.
    void stop();

    // The render thread's wait before each frame. `busy`: the window has work of its own after its last frame.
    // Returns the seconds since the previous frame when a frame is due, nothing once stopped.
    std::optional<double> waitForFrame(bool busy);

private:
    int64_t now() const;

    std::unique_ptr<RenderWaiter> waiter_;
    Clock clock_;
    std::mutex mutex_;
    double interval_ = 1.0 / 60.0;  // seconds
    bool uncapped_ = true;
    bool woken_ = false;          // work from another thread since the last frame began
    bool selfRequested_ = false;  // work the render thread made during its frame
    bool stopped_ = false;
    int64_t lastFrameNs_ = 0;
    std::thread::id renderThread_;
};

}  // namespace lumo
