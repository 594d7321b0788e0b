#pragma once
// How often a window's render thread produces frames.

#include <cstdint>
#include <optional>

namespace lumo {

// The refresh rate a render thread paces by: the monitor's rate when it could be read and lies in 24..1000 Hz,
// else 60 Hz.
int effectiveRefreshRate(std::optional<int> monitorHz);

// Seconds between frames: 1 / the window's frame-rate cap when that is above 0 and below the refresh rate,
// else 1 / the refresh rate.
double frameIntervalSeconds(std::optional<int> monitorHz, int maxFrameRate);

// Nanoseconds left until the next frame is due (0 or less: due now).
inline int64_t frameTimeLeftNs(double intervalSeconds, int64_t lastFrameNs, int64_t nowNs) {
    return static_cast<int64_t>(intervalSeconds * 1e9) + lastFrameNs - nowNs;
}

// A relative waitable-timer due time for that many nanoseconds: negative 100-ns units, at least one unit.
inline int64_t relativeTimerDueTime(int64_t nanosecondsLeft) {
    const int64_t units = (nanosecondsLeft + 99) / 100;
    return -(units < 1 ? 1 : units);
}

}  // namespace lumo
