#include "actions/runtime/action_timers.h"

#include <mutex>
#include <stdexcept>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include "app/runtime/workers.h"

namespace quorv {

namespace {

// What the loop's thread owns of a timer: the callback and whether it was cancelled. Only the
// loop's thread touches it; the timer thread holds it weakly, so a waiting timer keeps nothing
// of its owner alive.
struct TimerExpiry {
    std::function<void()> onExpired;
    bool cancelled = false;
};

// A steady-clock timer that waits on the timers' own thread and runs its callback on the loop's
// thread. The loop itself then never waits on timers, so a task posted to it wakes it the short
// way (on Linux the event loop otherwise waits in the kernel's event poll once it holds a timer).
class ThreadedActionTimer final : public ActionTimer {
public:
    ThreadedActionTimer(std::shared_ptr<IoWorker> timerThread, std::function<void()> onExpired)
        : timerThread_(std::move(timerThread)),
          wait_(std::make_shared<asio::steady_timer>(timerThread_->Context())),
          expiry_(std::make_shared<TimerExpiry>()) {
        expiry_->onExpired = std::move(onExpired);
    }

    void Arm(asio::io_context& loop, std::chrono::steady_clock::time_point due) {
        asio::post(timerThread_->Context(), [wait = wait_, expiry = std::weak_ptr<TimerExpiry>(expiry_), &loop, due] {
            wait->expires_at(due);
            wait->async_wait([wait, expiry, &loop](const std::error_code& error) {
                if (error) {
                    return;
                }
                asio::post(loop, [expiry] {
                    const std::shared_ptr<TimerExpiry> owner = expiry.lock();
                    if (!owner || owner->cancelled || !owner->onExpired) {
                        return;
                    }
                    std::function<void()> callback = std::move(owner->onExpired);
                    owner->onExpired = nullptr;
                    callback();
                });
            });
        });
    }

    void Cancel() override {
        expiry_->cancelled = true;
        expiry_->onExpired = nullptr;
        asio::post(timerThread_->Context(), [wait = wait_] { wait->cancel(); });
    }

private:
    std::shared_ptr<IoWorker> timerThread_;
    std::shared_ptr<asio::steady_timer> wait_;
    std::shared_ptr<TimerExpiry> expiry_;
};

// The thread the timers wait on; it starts with the first timer. The last of the timers and
// the object that made them stops it.
struct TimerThreadStopper {
    void operator()(IoWorker* thread) const {
        // Waits still pending would hold the thread's loop open until they expire.
        thread->Context().stop();
        thread->Stop();
        delete thread;
    }
};

class SteadyActionTimers final : public ActionTimers {
public:
    SteadyActionTimers() : thread_(new IoWorker("Action timers"), TimerThreadStopper{}) {}

    std::shared_ptr<ActionTimer> Start(asio::io_context& loop, std::chrono::milliseconds delay,
                                       std::function<void()> onExpired) override {
        const auto due = std::chrono::steady_clock::now() + delay;
        {
            std::lock_guard<std::mutex> hold(startLock_);
            if (!thread_->Start()) {
                throw std::runtime_error("Cannot start the action timers");
            }
        }
        auto timer = std::make_shared<ThreadedActionTimer>(thread_, std::move(onExpired));
        timer->Arm(loop, due);
        return timer;
    }

private:
    std::mutex startLock_;
    std::shared_ptr<IoWorker> thread_;
};

}  // namespace

std::shared_ptr<ActionTimers> MakeSteadyActionTimers() {
    return std::make_shared<SteadyActionTimers>();
}

}  // namespace quorv
