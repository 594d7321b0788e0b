#pragma once
// The one timer of the schedules, behind a seam: the worker's steady timer in the program, a timer
// fired by hand in tests.

#include <cstdint>
#include <functional>
#include <memory>

namespace asio {
class io_context;
}

namespace quorv {

class ScheduleTimer {
public:
    // Called once per wait: failed is true when the wait was cancelled or went wrong.
    using Handler = std::function<void(bool failed)>;

    virtual ~ScheduleTimer() = default;
    // Starts a wait of waitNs nanoseconds. A wait still pending is cancelled first.
    virtual void Arm(std::int64_t waitNs, Handler handler) = 0;
    // Cancels the pending wait; its handler is called with failed set.
    virtual void Cancel() = 0;
};

// Makes the timer for a worker's event loop.
using ScheduleTimerFactory = std::function<std::unique_ptr<ScheduleTimer>(asio::io_context&)>;

// A steady-clock timer of the event loop.
std::unique_ptr<ScheduleTimer> MakeSteadyScheduleTimer(asio::io_context& context);

}  // namespace quorv
