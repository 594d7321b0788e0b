#pragma once
// The program's clock: steady time for intervals, wall time and the local time zone for calendar
// dates. Everything that asks "what time is it" or "what does the local clock read" takes a Clock, so
// tests can drive time by hand.

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>

#include "base/steady_clock.h"

namespace quorv {

// Steady time: nanoseconds of the monotonic clock (base::SteadyClock). Wall time: 100 ns ticks since
// 1970-01-01 UTC.
inline constexpr std::int64_t kSteadyUnitsPerMs = base::kNanosecondsPerMs;
inline constexpr std::int64_t kWallTicksPerMs = 10'000;
inline constexpr std::int64_t kWallTicksPerSecond = 10'000'000;

// Converts between Unix seconds and the local clock's broken-down time.
class LocalTimeZone {
public:
    virtual ~LocalTimeZone() = default;
    // The local broken-down time of a moment; false when the C runtime cannot convert it.
    virtual bool ToLocal(std::int64_t unixSeconds, std::tm& local) const;
    // The moment at which the local clock reads the given broken-down time. Out-of-range fields are
    // normalised and tm_isdst is taken as given (-1 lets the library decide). Empty on failure.
    virtual std::optional<std::int64_t> FromLocal(std::tm local) const;
};

class Clock : public base::SteadyClock, public LocalTimeZone {
public:
    virtual std::int64_t WallNow() const;

    // Whole seconds since the epoch (rounded down, also before 1970).
    std::int64_t WallSeconds() const {
        const std::int64_t ticks = WallNow();
        return ticks / kWallTicksPerSecond - (ticks % kWallTicksPerSecond < 0 ? 1 : 0);
    }
};

// The process's real clocks and time zone.
std::shared_ptr<Clock> SystemClock();

// The steady clock in whole milliseconds (nanoseconds divided by 1,000,000, truncated), without a Clock.
std::int64_t SteadyClockMs();

}  // namespace quorv
