#pragma once
// The runtime status of scheduled runs: one entry per task id that has been dispatched and has not
// expired, and the "schedule_runtime_update" document that describes every task.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "actions/schedule/scheduled_task.h"
#include "app/runtime/main_frame_payloads.h"

namespace quorv {

inline constexpr const char* kStatusWaiting = "waiting";
inline constexpr const char* kStatusDispatching = "dispatching";
inline constexpr const char* kStatusRunning = "running";
inline constexpr const char* kStatusSuccess = "success";
inline constexpr const char* kStatusError = "error";

// A finished run stays in the document this long after its end.
inline constexpr std::int64_t kFinishedRunVisibleMs = 15'000;

struct TaskRuntime {
    std::string id;
    std::string name;
    std::string action;
    std::string trigger;
    std::string status;
    std::int64_t startedAtMs = 0;
    std::int64_t updatedAtMs = 0;
    std::int64_t finishedAtMs = 0;
    std::string error;
    // Due times passed over while this run had not finished.
    std::uint64_t skippedRuns = 0;
};

bool IsActiveStatus(const std::string& status);

class ScheduleRuntimeTable {
public:
    void RecordDispatch(ScheduleTaskContext context, std::int64_t nowMs);
    void RecordStart(const std::string& id, std::int64_t nowMs);
    void RecordCompletion(const std::string& id, bool ok, std::string message, std::int64_t nowMs);
    // Counts a due time that was passed over; false when the id has no entry.
    bool RecordSkipped(const std::string& id);

    // The entry of an id, or null.
    const TaskRuntime* Find(const std::string& id) const;

    // Drops expired entries, orders the rest and describes them together with the scheduled tasks.
    nlohmann::json Build(const std::vector<ScheduledTask>& tasks, std::int64_t nowMs, std::int64_t steadyNow,
                         std::int64_t wallNow);

    const std::vector<TaskRuntime>& Entries() const { return entries_; }

private:
    TaskRuntime* FindEntry(const std::string& id);

    std::vector<TaskRuntime> entries_;
};

}  // namespace quorv
