#pragma once
// Next due times of the wall-clock schedules: a daily clock time and a minute of every N-th hour.

#include <cstdint>

#include "app/util/clock.h"

namespace quorv {

// The first wall time strictly after the reference at which the local clock reads hour:minute:00.
std::int64_t NextDailyRun(std::int32_t hour, std::int32_t minute, std::int64_t reference,
                          const LocalTimeZone& zone);

// The first slot minute + k * 60 * N minutes after local midnight that lies after the reference's
// minute of the day; tomorrow at 00:minute when today has none left.
std::int64_t NextAlignedRun(std::int32_t hours, std::int32_t minute, std::int64_t reference,
                            const LocalTimeZone& zone);

}  // namespace quorv
