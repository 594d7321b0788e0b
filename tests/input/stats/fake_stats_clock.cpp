#include "fake_stats_clock.h"

namespace quorv::testing {
namespace {

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::tm CivilFromSeconds(std::int64_t s) {
    std::int64_t days = s / 86400;
    std::int64_t rem = s % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    std::tm t{};
    t.tm_year = static_cast<int>(y - 1900);
    t.tm_mon = static_cast<int>(m - 1);
    t.tm_mday = static_cast<int>(d);
    t.tm_hour = static_cast<int>(rem / 3600);
    t.tm_min = static_cast<int>(rem % 3600 / 60);
    t.tm_sec = static_cast<int>(rem % 60);
    return t;
}

}  // namespace

std::int64_t FakeStatsClock::Utc(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
           minute * 60 + second;
}

bool FakeStatsClock::ToLocal(std::int64_t seconds, std::tm& local) const {
    local = CivilFromSeconds(seconds + OffsetAt(seconds));
    return true;
}

std::optional<std::int64_t> FakeStatsClock::FromLocal(std::tm local) const {
    // Normalises out-of-range fields like mktime does, via the day count.
    const std::int64_t asUtc =
        DaysFromCivil(local.tm_year + 1900 + (local.tm_mon / 12), local.tm_mon % 12 + 1, 1) * 86400 +
        static_cast<std::int64_t>(local.tm_mday - 1) * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const std::int64_t guess = asUtc - 3600;
    return asUtc - OffsetAt(guess);
}

}  // namespace quorv::testing
