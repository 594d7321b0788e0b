#include "app/util/clock.h"

namespace quorv {

std::shared_ptr<Clock> SystemClock() {
    static const std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    return clock;
}

std::int64_t SteadyClockMs() {
    return Clock().SteadyMs();
}

}  // namespace quorv
