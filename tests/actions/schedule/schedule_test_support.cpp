#include "schedule_test_support.h"

namespace quorv::testing {

std::int64_t FakeScheduleClock::SteadyNow() const {
    std::lock_guard hold(lock_);
    return steady_;
}

std::int64_t FakeScheduleClock::WallNow() const {
    std::lock_guard hold(lock_);
    return wall_;
}

void FakeScheduleClock::Advance(std::int64_t nanoseconds) {
    std::lock_guard hold(lock_);
    steady_ += nanoseconds;
    wall_ += nanoseconds / 100;
}

void FakeScheduleClock::SetWall(std::int64_t wall) {
    std::lock_guard hold(lock_);
    wall_ = wall;
}

void FakeScheduleTimer::Arm(std::int64_t waitNs, Handler handler) {
    Handler cancelled;
    {
        std::lock_guard hold(shared_->lock);
        cancelled = std::move(shared_->pending);
        shared_->pending = std::move(handler);
        shared_->waitNs = waitNs;
        ++shared_->armCount;
    }
    if (cancelled) cancelled(true);
}

void FakeScheduleTimer::Cancel() {
    Handler cancelled;
    {
        std::lock_guard hold(shared_->lock);
        cancelled = std::move(shared_->pending);
        shared_->pending = nullptr;
    }
    if (cancelled) cancelled(true);
}

bool FireFakeTimer(FakeScheduleTimer::Shared& shared) {
    ScheduleTimer::Handler handler;
    {
        std::lock_guard hold(shared.lock);
        handler = std::move(shared.pending);
        shared.pending = nullptr;
    }
    if (!handler) return false;
    handler(false);
    return true;
}

bool FakeTimerArmed(FakeScheduleTimer::Shared& shared) {
    std::lock_guard hold(shared.lock);
    return static_cast<bool>(shared.pending);
}

}  // namespace quorv::testing
