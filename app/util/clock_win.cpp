#include <windows.h>

#include <ctime>

#include "app/util/clock.h"

namespace quorv {
namespace {

// 100 ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeUnixOffset = 116'444'736'000'000'000LL;

}  // namespace

std::int64_t Clock::WallNow() const {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const std::int64_t ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return ticks - kFileTimeUnixOffset;
}

bool LocalTimeZone::ToLocal(std::int64_t unixSeconds, std::tm& local) const {
    const __time64_t seconds = unixSeconds;
    return _localtime64_s(&local, &seconds) == 0;
}

std::optional<std::int64_t> LocalTimeZone::FromLocal(std::tm local) const {
    const __time64_t seconds = _mktime64(&local);
    if (seconds == -1)
        return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace quorv
