#pragma once
// Calendar moments and the process's time zone, for the tests of code that reads the local time.

#include <cstdint>
#include <optional>
#include <string>

namespace quorv::testing {

// Wall ticks (100 ns from the Unix epoch) of a UTC calendar time.
std::int64_t UtcTicks(int year, int month, int day, int hour, int minute, int second = 0);

// Sets the process's time zone (a POSIX TZ text) for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // True when the local clock reads the given hour at a UTC moment (wall ticks).
    static bool ReadsHour(std::int64_t utc, int hour);

private:
    std::optional<std::string> previous_;
};

}  // namespace quorv::testing
