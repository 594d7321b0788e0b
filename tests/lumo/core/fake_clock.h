#pragma once

#include <cstdint>

#include "lumo/core/frame_clock.h"

namespace lumo::test {

// Installs a frame clock that only moves when the test says so; restores the system clock afterwards.
class FakeFrameClock {
public:
    FakeFrameClock() {
        setFrameClock([this] { return now; });
    }
    ~FakeFrameClock() { setFrameClock(nullptr); }
    void advanceMs(double ms) { now += static_cast<int64_t>(ms * 1e6); }

    int64_t now = 1'000'000'000;
};

}  // namespace lumo::test
