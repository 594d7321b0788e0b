#pragma once

#include <cstdint>
#include <functional>

namespace lumo {

// Monotonic nanoseconds of the frame clock (the performance counter, or the injected clock).
int64_t frameClockNow();
// Replaces the clock (tests step time with it); an empty function restores the system clock.
void setFrameClock(std::function<int64_t()> clock);

namespace detail {
// Converts a counter reading at a frequency to nanoseconds without 64-bit overflow: exact shortcuts for
// 10 MHz and 24 MHz counters, whole seconds and remainder otherwise.
int64_t counterToNanoseconds(int64_t counter, int64_t frequency);
// The platform's monotonic clock in nanoseconds.
int64_t systemFrameClock();
}  // namespace detail

}  // namespace lumo
