#include "input/stats/input_stats_clock.h"

#include <cstdio>

#include "app/util/steady_clock.h"

namespace quorv {
namespace {

class SystemClock final : public StatsClock {
public:
    std::int64_t SteadyMs() const override { return SteadyClockMs(); }
    std::int64_t Now() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
    std::tm ToLocal(std::int64_t seconds) const override {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm local{};
#if defined(_WIN32)
        localtime_s(&local, &t);
#else
        localtime_r(&t, &local);
#endif
        return local;
    }
    std::int64_t FromLocal(std::tm local) const override {
        local.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&local));
    }
};

}  // namespace

const StatsClock& SystemStatsClock() {
    static const SystemClock clock;
    return clock;
}

std::string DayKeyOf(const std::tm& local) {
    char buffer[11];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", (local.tm_year + 1900) % 10000,
                  (local.tm_mon + 1) % 100, local.tm_mday % 100);
    return buffer;
}

std::string TodayKey(const StatsClock& clock) { return DayKeyOf(clock.ToLocal(clock.Now())); }

std::string TodayKey() { return TodayKey(SystemStatsClock()); }

}  // namespace quorv
