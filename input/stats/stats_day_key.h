#pragma once
// Calendar days of the input statistics: the local date of a moment by a clock's time zone, and back.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "app/util/clock.h"

namespace quorv {

// Local calendar time of a moment (all fields zero when the time zone cannot convert it).
std::tm LocalCalendarOf(const Clock& clock, std::int64_t seconds);

// The moment at which the local clock reads a calendar time, the zone deciding daylight saving
// (-1 when it cannot be converted).
std::int64_t MomentOfLocal(const Clock& clock, std::tm local);

// "YYYY-MM-DD" of a local calendar time: fixed width, so text order is date order.
std::string DayKeyOf(const std::tm& local);

// True for a text of the form of a day key: "YYYY-MM-DD" with a month of 01..12 and a day of 01..31.
bool IsDayKey(std::string_view key);

// Today's day key by the given clock.
std::string TodayKey(const Clock& clock);
std::string TodayKey();

}  // namespace quorv
