#include "actions/schedule/scheduled_task.h"

#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "actions/schedule/local_run_times.h"
#include "actions/schedule/trigger_text.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();
constexpr std::string_view kAtPrefix = "at ";
constexpr std::string_view kEveryPrefix = "every ";
constexpr std::string_view kCyclePrefix = "cycle ";
constexpr std::int64_t kOneMinuteTicks = 60 * kWallTicksPerSecond;

// a + b for b >= 0, stopping at the largest value: a due time that far away is never reached.
std::int64_t AddUpToLargest(std::int64_t a, std::int64_t b) {
    return a > kMaxInt64 - b ? kMaxInt64 : a + b;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void WarnInvalid(const ScheduledTask& task, std::string_view why) {
    LogFormat("[Schedule] skipping task \"{}\": {} in trigger \"{}\"", task.name, why, task.trigger);
}

void WarnInvalidTrigger(const ScheduledTask& task, std::string_view why) {
    LogFormat("[Schedule] skipping trigger \"{}\": {}", task.trigger, why);
}

bool ReadAt(ScheduledTask& task, const std::string& lower, std::int64_t wallNow, const LocalTimeZone& zone) {
    const auto clock = ParseClockTime(std::string_view(lower).substr(kAtPrefix.size()));
    if (!clock) {
        WarnInvalid(task, "invalid clock time");
        return false;
    }
    task.kind = TriggerKind::At;
    task.hour = clock->first;
    task.minute = clock->second;
    task.nextDueWall = NextDailyRun(task.hour, task.minute, wallNow, zone);
    return true;
}

bool ReadEvery(ScheduledTask& task, const std::string& lower, std::int64_t steadyNow, std::int64_t wallNow,
               const LocalTimeZone& zone) {
    if (const auto aligned = ParseAlignedEvery(lower)) {
        task.kind = TriggerKind::EveryAligned;
        task.alignedHours = aligned->first;
        task.minute = aligned->second;
        task.nextDueWall = NextAlignedRun(task.alignedHours, task.minute, wallNow, zone);
        return true;
    }
    // The second due time must fit as well: an interval that only fits once would overflow at the
    // first advance.
    const auto interval = ParseDuration(std::string_view(lower).substr(kEveryPrefix.size()));
    if (!interval || !FitsSteadyDeadline(steadyNow, *interval) ||
        !FitsSteadyDeadline(steadyNow + *interval * kSteadyUnitsPerMs, *interval)) {
        WarnInvalid(task, "invalid interval");
        return false;
    }
    task.kind = TriggerKind::Every;
    task.intervalMs = *interval;
    task.nextDueSteady = steadyNow + *interval * kSteadyUnitsPerMs;
    return true;
}

bool ReadCycle(ScheduledTask& task, const std::string& lower, std::int64_t steadyNow) {
    std::vector<std::int64_t> phases;
    std::int64_t total = 0;
    for (const std::string& piece : SplitComma(std::string_view(lower).substr(kCyclePrefix.size()))) {
        const auto phase = ParseDuration(piece);
        if (!phase) {
            WarnInvalid(task, "invalid cycle phase");
            return false;
        }
        if (kMaxInt64 - total < *phase) {
            WarnInvalidTrigger(task, "cycle too long");
            return false;
        }
        total += *phase;
        phases.push_back(*phase);
    }
    if (phases.size() < 2) {
        WarnInvalidTrigger(task, "a cycle needs at least two phases");
        return false;
    }
    if (!FitsSteadyDeadline(steadyNow, total)) {
        WarnInvalidTrigger(task, "cycle too long");
        return false;
    }
    task.kind = TriggerKind::Cycle;
    task.nextDueSteady = steadyNow + phases.front() * kSteadyUnitsPerMs;
    task.phasesMs = std::move(phases);
    task.cycleTotalMs = total;
    task.phaseIndex = 0;
    return true;
}

}  // namespace

std::optional<ScheduledTask> ParseScheduledTask(const nlohmann::json& entry, std::int64_t steadyNow,
                                                std::int64_t wallNow, const LocalTimeZone& zone) {
    if (!entry.is_object())
        return std::nullopt;
    if (!entry.value("enabled", false))
        return std::nullopt;
    ScheduledTask task;
    task.id = entry.value("id", std::string());
    task.name = entry.value("name", std::string());
    task.action = entry.value("action", std::string());
    task.trigger = TrimSpaces(entry.value("trigger", std::string()));
    if (task.action.empty() || task.trigger.empty())
        return std::nullopt;

    const std::string lower = LowerAscii(task.trigger);
    bool valid = false;
    if (StartsWith(lower, kAtPrefix)) {
        valid = ReadAt(task, lower, wallNow, zone);
    } else if (StartsWith(lower, kEveryPrefix)) {
        valid = ReadEvery(task, lower, steadyNow, wallNow, zone);
    } else if (StartsWith(lower, kCyclePrefix)) {
        valid = ReadCycle(task, lower, steadyNow);
    } else {
        WarnInvalid(task, "unknown form");
    }
    if (!valid)
        return std::nullopt;
    return task;
}

bool IsTaskDue(const ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow) {
    switch (task.kind) {
        case TriggerKind::At:
        case TriggerKind::EveryAligned:
            return wallNow >= task.nextDueWall;
        case TriggerKind::Every:
        case TriggerKind::Cycle:
            return steadyNow >= task.nextDueSteady;
    }
    return false;
}

void AdvanceDueTask(ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow, const LocalTimeZone& zone) {
    switch (task.kind) {
        case TriggerKind::At:
            // A reference one minute ahead never takes the same day's time twice.
            task.nextDueWall = NextDailyRun(task.hour, task.minute, wallNow + kOneMinuteTicks, zone);
            return;
        case TriggerKind::EveryAligned:
            task.nextDueWall = NextAlignedRun(task.alignedHours, task.minute, wallNow, zone);
            return;
        case TriggerKind::Every: {
            const std::int64_t period = task.intervalMs * kSteadyUnitsPerMs;
            if (period <= 0)
                return;
            if (steadyNow < task.nextDueSteady)
                return;
            // Whole periods missed, then one more: the first due time after now.
            const std::int64_t behind = steadyNow - task.nextDueSteady;
            task.nextDueSteady = AddUpToLargest(task.nextDueSteady + (behind - behind % period), period);
            return;
        }
        case TriggerKind::Cycle: {
            const std::size_t count = task.phasesMs.size();
            const std::int64_t total = task.cycleTotalMs * kSteadyUnitsPerMs;
            if (count == 0 || total <= 0)
                return;
            task.phaseIndex = (task.phaseIndex + 1) % count;
            task.nextDueSteady = AddUpToLargest(task.nextDueSteady, task.phasesMs[task.phaseIndex] * kSteadyUnitsPerMs);
            if (steadyNow >= task.nextDueSteady) {
                task.nextDueSteady += (steadyNow - task.nextDueSteady) / total * total;
            }
            while (steadyNow >= task.nextDueSteady && task.nextDueSteady != kMaxInt64) {
                task.phaseIndex = (task.phaseIndex + 1) % count;
                task.nextDueSteady =
                    AddUpToLargest(task.nextDueSteady, task.phasesMs[task.phaseIndex] * kSteadyUnitsPerMs);
            }
            return;
        }
    }
}

std::int64_t NextRunUnixMs(const ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow) {
    switch (task.kind) {
        case TriggerKind::At:
        case TriggerKind::EveryAligned:
            return task.nextDueWall / kWallTicksPerMs;
        case TriggerKind::Every:
        case TriggerKind::Cycle:
            if (steadyNow >= task.nextDueSteady)
                return wallNow / kWallTicksPerMs;
            return (wallNow + (task.nextDueSteady - steadyNow) / 100) / kWallTicksPerMs;
    }
    return 0;
}

std::int64_t RemainingNs(const ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow, std::int64_t capNs) {
    std::int64_t remaining = 0;
    switch (task.kind) {
        case TriggerKind::At:
        case TriggerKind::EveryAligned: {
            const std::int64_t ticks = task.nextDueWall - wallNow;
            remaining = ticks > capNs / 100 ? capNs : ticks * 100;
            break;
        }
        case TriggerKind::Every:
        case TriggerKind::Cycle:
            remaining = task.nextDueSteady - steadyNow;
            break;
    }
    if (remaining < 0)
        return 0;
    return remaining < capNs ? remaining : capNs;
}

}  // namespace quorv
