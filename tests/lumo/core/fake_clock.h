#pragma once

#include <cstdint>

#include "base/steady_clock.h"
#include "lumo/core/frame_clock.h"

namespace lumo::test {

// A frame clock that only moves when the test says so, in force on the test's thread while it lives.
class FakeFrameClock : public base::ManualSteadyClock {
public:
    void advanceMs(double ms) { AdvanceMs(ms); }

private:
    FrameClockScope scope_{this};
};

}  // namespace lumo::test
