#include "input/stats/stats_day_key.h"

#include <cstdio>

namespace quorv {

std::tm LocalCalendarOf(const Clock& clock, std::int64_t seconds) {
    std::tm local{};
    if (!clock.ToLocal(seconds, local))
        local = std::tm{};
    return local;
}

std::int64_t MomentOfLocal(const Clock& clock, std::tm local) {
    local.tm_isdst = -1;
    return clock.FromLocal(local).value_or(-1);
}

std::string DayKeyOf(const std::tm& local) {
    char buffer[11];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", (local.tm_year + 1900) % 10000, (local.tm_mon + 1) % 100,
                  local.tm_mday % 100);
    return buffer;
}

bool IsDayKey(std::string_view key) {
    if (key.size() != 10 || key[4] != '-' || key[7] != '-')
        return false;
    for (const std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (key[at] < '0' || key[at] > '9')
            return false;
    }
    const int month = (key[5] - '0') * 10 + (key[6] - '0');
    const int day = (key[8] - '0') * 10 + (key[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string TodayKey(const Clock& clock) {
    return DayKeyOf(LocalCalendarOf(clock, clock.WallSeconds()));
}

std::string TodayKey() {
    return TodayKey(*SystemClock());
}

}  // namespace quorv
