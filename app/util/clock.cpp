#include "app/util/clock.h"

#include <chrono>

namespace quorv {

std::int64_t Clock::SteadyNow() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<Clock> SystemClock() {
    static const std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    return clock;
}

std::int64_t SteadyClockMs() {
    return Clock().SteadyMs();
}

}  // namespace quorv
