#include "app/util/time_zone_support.h"

#include <cstdlib>
#include <ctime>

#include "app/util/clock.h"

namespace quorv::testing {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void SetZone(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone : "");
    _tzset();
#else
    if (zone) {
        setenv("TZ", zone, 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
#endif
}

}  // namespace

std::int64_t UtcTicks(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t seconds = DaysFromCivil(year, month, day) * 86'400 + hour * 3'600 + minute * 60 + second;
    return seconds * kWallTicksPerSecond;
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* current = std::getenv("TZ")) previous_ = current;
    SetZone(zone);
}

ScopedTimeZone::~ScopedTimeZone() { SetZone(previous_ ? previous_->c_str() : nullptr); }

bool ScopedTimeZone::ReadsHour(std::int64_t utc, int hour) {
    std::tm local{};
    return LocalTimeZone().ToLocal(utc / kWallTicksPerSecond, local) && local.tm_hour == hour;
}

}  // namespace quorv::testing
