#include "lumo/core/frame_clock.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace lumo {

namespace {

std::mutex clockMutex;
std::shared_ptr<std::function<int64_t()>> injectedClock;

}  // namespace

namespace detail {

int64_t counterToNanoseconds(int64_t counter, int64_t frequency) {
    if (frequency == 10'000'000)
        return counter * 100;
    if (frequency == 24'000'000)
        return counter * 41 + counter * 2 / 3;
    if (frequency <= 0)
        return 0;
    return (counter / frequency) * 1'000'000'000 + (counter % frequency) * 1'000'000'000 / frequency;
}

}  // namespace detail

int64_t frameClockNow() {
    std::shared_ptr<std::function<int64_t()>> clock;
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        clock = injectedClock;
    }
    if (clock && *clock)
        return (*clock)();
    return detail::systemFrameClock();
}

void setFrameClock(std::function<int64_t()> clock) {
    std::lock_guard<std::mutex> lock(clockMutex);
    injectedClock = clock ? std::make_shared<std::function<int64_t()>>(std::move(clock)) : nullptr;
}

}  // namespace lumo
