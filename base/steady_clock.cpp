#include "base/steady_clock.h"

namespace base {
namespace {

constinit const SteadyClock systemClock;

}  // namespace

namespace detail {

std::int64_t CounterToNanoseconds(std::int64_t counter, std::int64_t frequency) {
    if (frequency == 10'000'000)
        return counter * 100;
    if (frequency == 24'000'000)
        return counter * 41 + counter * 2 / 3;
    if (frequency <= 0)
        return 0;
    return (counter / frequency) * 1'000'000'000 + (counter % frequency) * 1'000'000'000 / frequency;
}

}  // namespace detail

const SteadyClock& SystemSteadyClock() {
    return systemClock;
}

}  // namespace base
