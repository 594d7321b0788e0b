#pragma once
// Hand-driven clocks, timer and time zone for the schedule tests.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/util/clock.h"
#include "app/util/time_zone_support.h"
#include "actions/schedule/schedule_timer.h"

namespace quorv::testing {

inline constexpr std::int64_t kMinuteNs = 60'000'000'000;
inline constexpr std::int64_t kSecondTicks = 10'000'000;
inline constexpr std::int64_t kMinuteTicks = 60 * kSecondTicks;

// The real time zone with steady and wall time set by the test. Safe to read from any thread.
class FakeScheduleClock : public Clock {
public:
    FakeScheduleClock(std::int64_t steady, std::int64_t wall) : steady_(steady), wall_(wall) {}

    std::int64_t SteadyNow() const override;
    std::int64_t WallNow() const override;
    // Moves both clocks forward together.
    void Advance(std::int64_t nanoseconds);
    // Moves only the wall clock (a change of the system time).
    void SetWall(std::int64_t wall);

private:
    mutable std::mutex lock_;
    std::int64_t steady_;
    std::int64_t wall_;
};

// A timer that never fires by itself: the test fires it.
class FakeScheduleTimer : public ScheduleTimer {
public:
    struct Shared {
        std::mutex lock;
        std::int64_t waitNs = -1;  // the last armed wait; -1 when never armed
        int armCount = 0;
        Handler pending;
    };

    explicit FakeScheduleTimer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    void Arm(std::int64_t waitNs, Handler handler) override;
    void Cancel() override;

private:
    std::shared_ptr<Shared> shared_;
};

// Fires the pending wait of a fake timer as an expiry; false when none is pending.
bool FireFakeTimer(FakeScheduleTimer::Shared& shared);
// True while a wait is pending.
bool FakeTimerArmed(FakeScheduleTimer::Shared& shared);

}  // namespace quorv::testing
