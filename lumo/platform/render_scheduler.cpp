#include "lumo/platform/render_scheduler.h"

#include <chrono>
#include <condition_variable>

#include "lumo/platform/frame_pacing.h"

namespace lumo {

namespace {

class ConditionRenderWaiter : public RenderWaiter {
public:
    void sleep(int64_t timeoutNs) override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (timeoutNs < 0)
            condition_.wait(lock, [this] { return signalled_; });
        else
            condition_.wait_for(lock, std::chrono::nanoseconds(timeoutNs), [this] { return signalled_; });
        signalled_ = false;
    }
    void wake() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            signalled_ = true;
        }
        condition_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool signalled_ = false;
};

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::unique_ptr<RenderWaiter> makeConditionRenderWaiter() {
    return std::make_unique<ConditionRenderWaiter>();
}

RenderScheduler::RenderScheduler(std::unique_ptr<RenderWaiter> waiter, Clock clock)
    : waiter_(std::move(waiter)), clock_(clock ? std::move(clock) : Clock(steadyNanoseconds)) {}

int64_t RenderScheduler::now() const {
    return clock_();
}

void RenderScheduler::start(double frameIntervalSeconds, bool uncapped) {
    std::lock_guard<std::mutex> lock(mutex_);
    interval_ = frameIntervalSeconds;
    uncapped_ = uncapped;
    stopped_ = false;
}

void RenderScheduler::enter() {
    std::lock_guard<std::mutex> lock(mutex_);
    renderThread_ = std::this_thread::get_id();
    woken_ = true;  // the first frame shows what is there
    selfRequested_ = false;
    lastFrameNs_ = now() - static_cast<int64_t>(interval_ * 1e9);
}

void RenderScheduler::leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    renderThread_ = std::thread::id();
}

void RenderScheduler::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (renderThread_ == std::this_thread::get_id()) {
            selfRequested_ = true;  // the thread is not waiting: it looks again after its frame
            return;
        }
        woken_ = true;
    }
    waiter_->wake();
}

void RenderScheduler::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    waiter_->wake();
}

std::optional<double> RenderScheduler::waitForFrame(bool busy) {
    for (;;) {
        int64_t timeout = -1;  // nothing to do: until woken
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopped_)
                return std::nullopt;
            if (busy || woken_ || selfRequested_) {
                const int64_t t = now();
                const int64_t left = frameTimeLeftNs(interval_, lastFrameNs_, t);
                if (left <= 0 || (woken_ && uncapped_)) {
                    woken_ = false;
                    selfRequested_ = false;
                    const double elapsed = static_cast<double>(t - lastFrameNs_) / 1e9;
                    lastFrameNs_ = t;
                    return elapsed;
                }
                timeout = left;
            }
        }
        // Woken early (new work, the stop, or a wake already consumed by a frame): look again.
        waiter_->sleep(timeout);
    }
}

}  // namespace lumo
