#include "app/util/steady_clock.h"

#include <chrono>

namespace quorv {

std::int64_t SteadyClockMs() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::int64_t>(ns.count() / 1000000);
}

}  // namespace quorv
