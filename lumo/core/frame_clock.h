#pragma once
// The clock the toolkit's frames read: animations, drags and gestures time themselves on it. A window's
// frames read the clock it was given (WindowOptions::clock); FrameClockScope sets the clock of the calling
// thread's frames for its lifetime; without either, the system's steady clock.

#include <cstdint>

#include "base/steady_clock.h"

namespace lumo {

// Monotonic nanoseconds of the frame clock of the calling thread.
int64_t frameClockNow();
const base::SteadyClock& frameClock();

class FrameClockScope {
public:
    // A null clock keeps the clock in force.
    explicit FrameClockScope(const base::SteadyClock* clock);
    ~FrameClockScope();
    FrameClockScope(const FrameClockScope&) = delete;
    FrameClockScope& operator=(const FrameClockScope&) = delete;

private:
    const base::SteadyClock* previous_;
};

}  // namespace lumo
