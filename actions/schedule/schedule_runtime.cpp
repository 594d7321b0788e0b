#include "actions/schedule/schedule_runtime.h"

#include <algorithm>
#include <string_view>

namespace quorv {
namespace {

// Order of the statuses in the document: active runs first, then finished ones, then the waiting.
int StatusRank(std::string_view status) {
    constexpr std::string_view kRanked[] = {kStatusRunning, kStatusDispatching, kStatusError, kStatusSuccess,
                                            kStatusWaiting};
    for (int rank = 0; rank < 5; ++rank) {
        if (status == kRanked[rank]) return rank;
    }
    return 5;
}

nlohmann::json DescribeTask(const std::string& id, const std::string& name, const std::string& action,
                            const std::string& trigger, const std::string& status, std::int64_t startedAtMs,
                            std::int64_t updatedAtMs, std::int64_t finishedAtMs, std::int64_t nextRunAtMs,
                            const std::string& error, std::uint64_t skippedRuns) {
    nlohmann::json item = nlohmann::json::object();
    item["id"] = id;
    item["name"] = name;
    item["action"] = action;
    item["trigger"] = trigger;
    item["status"] = status;
    item["started_at_ms"] = startedAtMs;
    item["updated_at_ms"] = updatedAtMs;
    item["finished_at_ms"] = finishedAtMs;
    item["next_run_at_ms"] = nextRunAtMs;
    item["error"] = error;
    item["skipped_runs"] = skippedRuns;
    return item;
}

const ScheduledTask* FindTask(const std::vector<ScheduledTask>& tasks, const std::string& id) {
    for (const ScheduledTask& task : tasks) {
        if (task.id == id) return &task;
    }
    return nullptr;
}

}  // namespace

bool IsActiveStatus(const std::string& status) { return status == kStatusDispatching || status == kStatusRunning; }

TaskRuntime* ScheduleRuntimeTable::FindEntry(const std::string& id) {
    for (TaskRuntime& entry : entries_) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

const TaskRuntime* ScheduleRuntimeTable::Find(const std::string& id) const {
    for (const TaskRuntime& entry : entries_) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

void ScheduleRuntimeTable::RecordDispatch(ScheduleTaskContext context, std::int64_t nowMs) {
    TaskRuntime* entry = FindEntry(context.id);
    if (!entry) entry = &entries_.emplace_back();
    entry->id = std::move(context.id);
    entry->name = std::move(context.name);
    entry->action = std::move(context.action);
    entry->trigger = std::move(context.trigger);
    entry->status = kStatusDispatching;
    entry->startedAtMs = nowMs;
    entry->updatedAtMs = nowMs;
    entry->finishedAtMs = 0;
    entry->error.clear();
    entry->skippedRuns = 0;
}

void ScheduleRuntimeTable::RecordStart(const std::string& id, std::int64_t nowMs) {
    TaskRuntime* entry = FindEntry(id);
    if (!entry) return;
    entry->status = kStatusRunning;
    entry->updatedAtMs = nowMs;
    entry->finishedAtMs = 0;
}

void ScheduleRuntimeTable::RecordCompletion(const std::string& id, bool ok, std::string message, std::int64_t nowMs) {
    TaskRuntime* entry = FindEntry(id);
    if (!entry) return;
    entry->status = ok ? kStatusSuccess : kStatusError;
    entry->updatedAtMs = nowMs;
    entry->finishedAtMs = nowMs;
    entry->error = std::move(message);
}

bool ScheduleRuntimeTable::RecordSkipped(const std::string& id) {
    TaskRuntime* entry = FindEntry(id);
    if (!entry) return false;
    ++entry->skippedRuns;
    return true;
}

nlohmann::json ScheduleRuntimeTable::Build(const std::vector<ScheduledTask>& tasks, std::int64_t nowMs,
                                           std::int64_t steadyNow, std::int64_t wallNow) {
    std::erase_if(entries_, [nowMs](const TaskRuntime& entry) {
        return entry.finishedAtMs > 0 && nowMs - entry.finishedAtMs > kFinishedRunVisibleMs;
    });
    std::stable_sort(entries_.begin(), entries_.end(), [](const TaskRuntime& a, const TaskRuntime& b) {
        const bool activeA = IsActiveStatus(a.status);
        const bool activeB = IsActiveStatus(b.status);
        if (activeA != activeB) return activeA;
        if (activeA) return a.startedAtMs > b.startedAtMs;
        return a.updatedAtMs > b.updatedAtMs;
    });

    std::int64_t activeCount = 0;
    nlohmann::json items = nlohmann::json::array();
    for (const TaskRuntime& entry : entries_) {
        if (IsActiveStatus(entry.status)) ++activeCount;
        const ScheduledTask* task = FindTask(tasks, entry.id);
        const std::int64_t nextRun = task ? NextRunUnixMs(*task, steadyNow, wallNow) : 0;
        items.push_back(DescribeTask(entry.id, entry.name, entry.action, entry.trigger, entry.status,
                                     entry.startedAtMs, entry.updatedAtMs, entry.finishedAtMs, nextRun, entry.error,
                                     entry.skippedRuns));
    }
    for (const ScheduledTask& task : tasks) {
        if (Find(task.id)) continue;
        items.push_back(DescribeTask(task.id, task.name, task.action, task.trigger, kStatusWaiting, 0, nowMs, 0,
                                     NextRunUnixMs(task, steadyNow, wallNow), std::string(), 0));
    }

    auto& list = items.get_ref<nlohmann::json::array_t&>();
    std::stable_sort(list.begin(), list.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        const int rankA = StatusRank(a.value("status", std::string()));
        const int rankB = StatusRank(b.value("status", std::string()));
        if (rankA != rankB) return rankA < rankB;
        return a.value("next_run_at_ms", std::int64_t{0}) < b.value("next_run_at_ms", std::int64_t{0});
    });

    nlohmann::json document = nlohmann::json::object();
    document["type"] = "schedule_runtime_update";
    document["generated_at_ms"] = nowMs;
    document["active_count"] = activeCount;
    document["task_count"] = static_cast<std::int64_t>(tasks.size());
    document["tasks"] = std::move(items);
    document["has_active"] = document["active_count"].get<std::int64_t>() > 0;
    document["has_tasks"] = document["task_count"].get<std::int64_t>() > 0;
    return document;
}

}  // namespace quorv
