#pragma once
// Steady time, the one clock interface of the program and the toolkit: intervals, deadlines and
// time-stamps of their own logic read it, and whoever owns the logic hands it in, so tests step time by hand.

#include <cstdint>

namespace base {

inline constexpr std::int64_t kNanosecondsPerMs = 1'000'000;

class SteadyClock {
public:
    virtual ~SteadyClock() = default;
    // Nanoseconds of the monotonic clock (an arbitrary origin that never moves back).
    virtual std::int64_t SteadyNow() const;

    std::int64_t SteadyMs() const { return SteadyNow() / kNanosecondsPerMs; }
};

// The process's monotonic clock (the performance counter on Windows).
const SteadyClock& SystemSteadyClock();

namespace detail {
// Converts a counter reading at a frequency to nanoseconds without 64-bit overflow: exact shortcuts for
// 10 MHz and 24 MHz counters, whole seconds and remainder otherwise.
std::int64_t CounterToNanoseconds(std::int64_t counter, std::int64_t frequency);
}  // namespace detail

// A clock that moves only when told to.
class ManualSteadyClock : public SteadyClock {
public:
    explicit ManualSteadyClock(std::int64_t startNs = 1'000'000'000) : now_(startNs) {}
    std::int64_t SteadyNow() const override { return now_; }
    void AdvanceNs(std::int64_t ns) { now_ += ns; }
    void AdvanceMs(double ms) { now_ += static_cast<std::int64_t>(ms * kNanosecondsPerMs); }

private:
    std::int64_t now_;
};

}  // namespace base
