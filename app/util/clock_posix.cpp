// Native stand-in for the Windows clock and local-time functions.
#include <chrono>
#include <ctime>

#include "app/util/clock.h"

namespace quorv {

std::int64_t Clock::WallNow() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

bool LocalTimeZone::ToLocal(std::int64_t unixSeconds, std::tm& local) const {
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    return localtime_r(&seconds, &local) != nullptr;
}

std::optional<std::int64_t> LocalTimeZone::FromLocal(std::tm local) const {
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace quorv
