#pragma once
// One-shot timers of the action runner (a job's timeout and its sleeps), behind an interface so
// that tests can move time by hand instead of waiting for it.

#include <chrono>
#include <functional>
#include <memory>

#include <asio/io_context.hpp>

namespace quorv {

class ActionTimer {
public:
    virtual ~ActionTimer() = default;
    // After Cancel the expiry callback never runs and is released. Called on the loop's thread.
    virtual void Cancel() = 0;
};

class ActionTimers {
public:
    virtual ~ActionTimers() = default;
    // Arms a timer whose callback runs on the loop's thread once the delay has passed, unless
    // the timer was cancelled first. The caller keeps the timer while it waits, and the loop
    // outlives it.
    virtual std::shared_ptr<ActionTimer> Start(asio::io_context& loop, std::chrono::milliseconds delay,
                                               std::function<void()> onExpired) = 0;
};

// Steady-clock timers that wait on a thread of their own and post their callbacks to the loop.
std::shared_ptr<ActionTimers> MakeSteadyActionTimers();

}  // namespace quorv
