#include "actions/schedule/local_run_times.h"

#include <optional>

namespace quorv {
namespace {

constexpr std::int64_t kDayTicks = 86'400 * kWallTicksPerSecond;
// Days tried before giving up on a local time that the C runtime cannot place after the reference.
constexpr int kDaysToTry = 3;

std::int64_t FloorSeconds(std::int64_t wall) {
    std::int64_t seconds = wall / kWallTicksPerSecond;
    if (wall % kWallTicksPerSecond < 0) --seconds;
    return seconds;
}

// The moment at which the local clock reads hour:minute:00 on the reference's date plus dayOffset.
// The library decides daylight-saving time for that moment itself, so a date on the far side of a
// daylight-saving change gets that day's offset rather than the reference's.
std::optional<std::int64_t> LocalMoment(const std::tm& referenceLocal, int dayOffset, int hour, int minute,
                                        const LocalTimeZone& zone) {
    std::tm local = referenceLocal;
    local.tm_mday += dayOffset;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const auto seconds = zone.FromLocal(local);
    if (!seconds) return std::nullopt;
    return *seconds * kWallTicksPerSecond;
}

// Tries today's slot (when the local clock has not reached it yet) and then the following days at
// the next day's first slot, and takes the first candidate after the reference. A reference that the
// C runtime cannot convert falls back to one day later, so a due time never stays in the past.
template <typename SlotToday, typename SlotLater>
std::int64_t NextLocalRun(std::int64_t reference, const LocalTimeZone& zone, SlotToday slotToday,
                          SlotLater slotLater) {
    std::tm local{};
    if (!zone.ToLocal(FloorSeconds(reference), local)) return reference + kDayTicks;
    if (const auto today = slotToday(local)) {
        const auto candidate = LocalMoment(local, 0, today->first, today->second, zone);
        if (candidate && *candidate > reference) return *candidate;
    }
    const auto [hour, minute] = slotLater();
    for (int day = 1; day <= kDaysToTry; ++day) {
        const auto candidate = LocalMoment(local, day, hour, minute, zone);
        if (candidate && *candidate > reference) return *candidate;
    }
    return reference + kDayTicks;
}

}  // namespace

std::int64_t NextDailyRun(std::int32_t hour, std::int32_t minute, std::int64_t reference,
                          const LocalTimeZone& zone) {
    return NextLocalRun(
        reference, zone,
        [&](const std::tm& local) -> std::optional<std::pair<int, int>> {
            // Today's time only while the clock reads earlier than hour:minute:00.
            const long nowSeconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
            if (nowSeconds < hour * 3600L + minute * 60L) return std::pair{hour, minute};
            return std::nullopt;
        },
        [&] { return std::pair{hour, minute}; });
}

std::int64_t NextAlignedRun(std::int32_t hours, std::int32_t minute, std::int64_t reference,
                            const LocalTimeZone& zone) {
    const int step = 60 * hours;
    return NextLocalRun(
        reference, zone,
        [&](const std::tm& local) -> std::optional<std::pair<int, int>> {
            const int current = local.tm_hour * 60 + local.tm_min;
            for (int slot = minute; slot < 1440; slot += step) {
                if (slot > current) return std::pair{slot / 60, slot % 60};
            }
            return std::nullopt;
        },
        [&] { return std::pair{0, static_cast<int>(minute)}; });
}

}  // namespace quorv
