#pragma once
// A settable clock with a simple daylight-saving zone: UTC+1, and UTC+2 between two instants.

#include <cstdint>
#include <ctime>

#include "input/stats/stats_day_key.h"

namespace quorv::testing {

class FakeStatsClock final : public Clock {
public:
    std::int64_t steadyMs = 1'000'000;
    std::int64_t now = 0;               // wall seconds
    std::int64_t dstStart = INT64_MAX;  // [dstStart, dstEnd) is UTC+2
    std::int64_t dstEnd = INT64_MAX;

    std::int64_t SteadyNow() const override { return steadyMs * kSteadyUnitsPerMs; }
    std::int64_t WallNow() const override { return now * kWallTicksPerSecond; }
    bool ToLocal(std::int64_t seconds, std::tm& local) const override;
    std::optional<std::int64_t> FromLocal(std::tm local) const override;

    // Seconds of a UTC civil time.
    static std::int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

private:
    std::int64_t OffsetAt(std::int64_t seconds) const { return seconds >= dstStart && seconds < dstEnd ? 7200 : 3600; }
};

}  // namespace quorv::testing
