#include "schedule_test_support.h"

#include <cstdlib>
#include <ctime>

namespace quorv::testing {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void SetZone(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone : "");
    _tzset();
#else
    if (zone) {
        setenv("TZ", zone, 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
#endif
}

}  // namespace

std::int64_t UtcTicks(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t seconds = DaysFromCivil(year, month, day) * 86'400 + hour * 3'600 + minute * 60 + second;
    return seconds * kSecondTicks;
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* current = std::getenv("TZ")) previous_ = current;
    SetZone(zone);
}

ScopedTimeZone::~ScopedTimeZone() { SetZone(previous_ ? previous_->c_str() : nullptr); }

bool ScopedTimeZone::ReadsHour(std::int64_t utc, int hour) {
    std::tm local{};
    return LocalTimeZone().ToLocal(utc / kSecondTicks, local) && local.tm_hour == hour;
}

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
