#include <time.h>

#include "base/steady_clock.h"

namespace base {

std::int64_t SteadyClock::SteadyNow() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace base
