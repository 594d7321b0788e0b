#include "lumo/core/frame_clock.h"

namespace lumo {

namespace {

thread_local const base::SteadyClock* currentClock = nullptr;

}  // namespace

const base::SteadyClock& frameClock() {
    return currentClock != nullptr ? *currentClock : base::SystemSteadyClock();
}

int64_t frameClockNow() {
    return frameClock().SteadyNow();
}

FrameClockScope::FrameClockScope(const base::SteadyClock* clock) : previous_(currentClock) {
    if (clock != nullptr)
        currentClock = clock;
}

FrameClockScope::~FrameClockScope() {
    currentClock = previous_;
}

}  // namespace lumo
