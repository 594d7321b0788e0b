#pragma once

#include <cstdint>

namespace quorv {

// The steady clock in whole milliseconds (nanoseconds divided by 1,000,000, truncated).
std::int64_t SteadyClockMs();

}  // namespace quorv
