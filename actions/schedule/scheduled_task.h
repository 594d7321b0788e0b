#pragma once
// One scheduled task of the configuration's "schedule" section: its trigger, read from the trigger
// text, and its next due time on the steady or the wall clock.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/util/clock.h"

namespace quorv {

enum class TriggerKind {
    Every,         // a fixed interval, on the steady clock
    EveryAligned,  // a minute of every N-th hour of the local day, on the wall clock
    At,            // a daily local clock time, on the wall clock
    Cycle,         // the end of each phase of a repeating list, on the steady clock
};

struct ScheduledTask {
    std::string id;
    std::string name;
    std::string action;
    std::string trigger;  // trimmed, case as written
    TriggerKind kind = TriggerKind::Every;
    std::int64_t intervalMs = 0;
    std::vector<std::int64_t> phasesMs;
    std::int64_t cycleTotalMs = 0;
    std::int32_t alignedHours = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int64_t nextDueSteady = 0;
    std::int64_t nextDueWall = 0;
    std::uint64_t phaseIndex = 0;
};

// Reads one task entry. Empty when the entry is skipped: not an object, not enabled, no action, no
// trigger, or a trigger that does not parse (that one is logged). A key holding a value of the wrong
// JSON type throws the JSON library's type error.
std::optional<ScheduledTask> ParseScheduledTask(const nlohmann::json& entry, std::int64_t steadyNow,
                                                std::int64_t wallNow, const LocalTimeZone& zone);

// True when the current time on the task's clock has reached its due time.
bool IsTaskDue(const ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow);

// Moves a due task's due time to its next one. Missed periods are not replayed.
void AdvanceDueTask(ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow, const LocalTimeZone& zone);

// The task's next due time in Unix milliseconds.
std::int64_t NextRunUnixMs(const ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow);

// Nanoseconds until the task is due, 0 when it is due already, at most capNs.
std::int64_t RemainingNs(const ScheduledTask& task, std::int64_t steadyNow, std::int64_t wallNow, std::int64_t capNs);

}  // namespace quorv
