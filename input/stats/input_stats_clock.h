#pragma once
// The clocks the input statistics read: the steady clock for save and travel throttling, the wall
// clock with the local time zone for day keys. Tests substitute their own.

#include <cstdint>
#include <ctime>
#include <string>

namespace quorv {

class StatsClock {
public:
    virtual ~StatsClock() = default;
    virtual std::int64_t SteadyMs() const = 0;
    // Seconds since the epoch.
    virtual std::int64_t Now() const = 0;
    // Local calendar time of a moment, and back (the C library's localtime/mktime).
    virtual std::tm ToLocal(std::int64_t seconds) const = 0;
    virtual std::int64_t FromLocal(std::tm local) const = 0;
};

// The process's clocks and time zone.
const StatsClock& SystemStatsClock();

// "YYYY-MM-DD" of a local calendar time: fixed width, so text order is date order.
std::string DayKeyOf(const std::tm& local);

// Today's day key by the given clock.
std::string TodayKey(const StatsClock& clock);
std::string TodayKey();

}  // namespace quorv
