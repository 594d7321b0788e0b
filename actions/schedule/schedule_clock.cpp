#include "actions/schedule/schedule_clock.h"

#include <chrono>

namespace quorv {

std::int64_t ScheduleClock::SteadyNow() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<ScheduleClock> SystemScheduleClock() {
    static const std::shared_ptr<ScheduleClock> clock = std::make_shared<ScheduleClock>();
    return clock;
}

}  // namespace quorv
