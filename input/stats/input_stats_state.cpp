#include "input/stats/input_stats_state.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/json_integer.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

constexpr const char* kCounts[] = {"key_total", "mouse_left", "mouse_right", "mouse_move_px", "wheel"};
constexpr const char* kPlaceholderKeyName = "Unknown";

bool IsInteger(const nlohmann::json& v) {
    return v.is_number_integer();
}  // signed or unsigned

// One more, stopping at the largest count.
std::uint64_t Incremented(std::uint64_t count) {
    return count == std::numeric_limits<std::uint64_t>::max() ? count : count + 1;
}

}  // namespace

std::uint64_t StatsCountOf(const nlohmann::json& value) {
    return ClampedJsonInteger<std::uint64_t>(value, 0, std::numeric_limits<std::uint64_t>::max()).value_or(0);
}

nlohmann::json MakeEmptyDayRecord() {
    nlohmann::json record = nlohmann::json::object();
    for (const char* name : kCounts)
        record[name] = 0;
    record[kStatsKeysField] = nlohmann::json::object();
    return record;
}

void NormalizeDayRecord(nlohmann::json& record) {
    if (!record.is_object()) {
        record = MakeEmptyDayRecord();
        return;
    }
    for (const char* name : kCounts) {
        auto it = record.find(name);
        if (it == record.end() || !IsInteger(*it))
            record[name] = 0;
    }
    auto keys = record.find(kStatsKeysField);
    if (keys == record.end() || !keys->is_object())
        record[kStatsKeysField] = nlohmann::json::object();
}

bool InputStatsState::ReadBackup(nlohmann::json& out) const {
    std::string reason;
    std::filesystem::path kept;
    const JsonFileState state = ReadBackupFile(path, out, reason, kept);
    if (state == JsonFileState::kBroken) {
        // Kept like the main file: it may hold the counts of the last good save.
        LogFormat("input statistics: {} {}; {}", WideToUtf8(BackupPath(path).wstring()), reason,
                  kept.empty() ? std::string("it cannot be moved aside") : "kept as " + WideToUtf8(kept.wstring()));
    }
    return state == JsonFileState::kRead;
}

void InputStatsState::Load() {
    document = nlohmann::json::object();
    dirty = false;
    replaceByMove = false;
    nlohmann::json read;
    std::string reason;
    const JsonFileState state = ReadJsonFileState(path, read, reason);
    if (state == JsonFileState::kBroken) {
        // Kept under a name that says so: the counts in it are never written over.
        const std::filesystem::path kept = KeepBrokenFile(path);
        LogFormat("input statistics: {} {}; {}", WideToUtf8(path.wstring()), reason,
                  kept.empty() ? std::string("it cannot be moved aside") : "kept as " + WideToUtf8(kept.wstring()));
    }
    if (state == JsonFileState::kRead) {
        document = std::move(read);
        RemoveBackup(path);
    } else if (ReadBackup(read)) {
        document = std::move(read);
        dirty = true;
        replaceByMove = true;
        LogFormat("input statistics: restored from the backup {}", WideToUtf8(BackupPath(path).wstring()));
    } else {
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        if (status.type() != std::filesystem::file_type::none &&
            status.type() != std::filesystem::file_type::not_found) {
            replaceByMove = true;
            Log("input statistics: the file is unreadable; starting empty");
        }
    }
    auto& version = document[kStatsVersionField];
    if (!IsInteger(version))
        version = 1;
    document[kStatsRetentionField] = kStatsRetentionDays;
    auto& days = document[kStatsDaysField];
    if (!days.is_object())
        days = nlohmann::json::object();
    auto& savedAt = document[kStatsSavedAtField];
    if (!savedAt.is_number_unsigned())
        savedAt = 0;
    for (auto& [key, record] : days.items())
        NormalizeDayRecord(record);
    PruneOldDays();
}

void InputStatsState::EnsureToday() {
    auto it = document.find(kStatsDaysField);
    if (it == document.end() || !it->is_object())
        document[kStatsDaysField] = nlohmann::json::object();
    auto& days = document[kStatsDaysField];
    const std::string today = TodayKey(*clock_);
    if (!days.contains(today)) {
        days[today] = MakeEmptyDayRecord();
        dirty = true;
    }
    NormalizeDayRecord(days[today]);
}

nlohmann::json& InputStatsState::Today() {
    EnsureToday();
    return document[kStatsDaysField][TodayKey(*clock_)];
}

void InputStatsState::PruneOldDays() {
    if (!document.is_object())
        return;
    auto it = document.find(kStatsDaysField);
    if (it == document.end() || !it->is_object())
        return;
    if (it->size() <= static_cast<std::size_t>(kStatsRetentionDays))
        return;
    // Today's record is never removed. Keys that are no date go first, then days after today (left
    // by a clock that was once set ahead; the latest first), then the oldest days.
    const std::string today = TodayKey(*clock_);
    std::vector<std::string> notDates;
    std::vector<std::string> future;
    std::vector<std::string> past;
    for (const auto& [key, value] : it->items()) {
        if (!IsDayKey(key))
            notDates.push_back(key);
        else if (key > today)
            future.push_back(key);
        else if (key < today)
            past.push_back(key);
    }
    std::sort(notDates.begin(), notDates.end());
    std::sort(future.begin(), future.end(), std::greater<>());
    std::sort(past.begin(), past.end());
    std::size_t excess = it->size() - kStatsRetentionDays;
    for (const std::vector<std::string>* group : {&notDates, &future, &past}) {
        for (std::size_t i = 0; i < group->size() && excess > 0; ++i, --excess)
            it->erase((*group)[i]);
    }
    dirty = true;
}

void InputStatsState::Save() {
    std::filesystem::path temp;
    lastSaveAttemptMs = clock_->SteadyMs();
    try {
        std::error_code error;
        const auto folder = path.parent_path();
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, error);
            if (error)
                throw std::filesystem::filesystem_error("create_directories", folder, error);
        }
        temp = path;
        temp += kStatsTempSuffix;
        document[kStatsSavedAtField] = static_cast<std::uint64_t>(clock_->SteadyMs());
        if (!WriteJsonFile(temp, document, 2)) {
            Log("input statistics: the temporary file could not be written");
            std::filesystem::remove(temp, error);
            return;
        }
        if (ReplaceWithBackup(temp, path, replaceByMove, error)) {
            dirty = false;
            replaceByMove = false;
            lastSaveMs = clock_->SteadyMs();
        } else {
            LogFormat("input statistics: the file could not be replaced: {}", error.message());
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
        }
    } catch (const std::exception& e) {
        LogFormat("input statistics: saving failed: {}", e.what());
        std::error_code ignored;
        if (!temp.empty())
            std::filesystem::remove(temp, ignored);
    } catch (...) {
        Log("input statistics: saving failed with an unknown exception");
    }
}

void InputStatsState::SaveIfDue(bool force) {
    if (!dirty)
        return;
    const auto since = static_cast<std::uint64_t>(clock_->SteadyMs() - lastSaveAttemptMs);
    if (force || since >= static_cast<std::uint64_t>(kStatsSaveIntervalMs)) {
        PruneOldDays();
        Save();
    }
}

void InputStatsState::FlushPendingDistance() {
    if (pendingDistance == 0)
        return;
    auto& today = Today();
    const std::uint64_t travel = StatsCountOf(today["mouse_move_px"]);
    const auto added = static_cast<std::uint64_t>(pendingDistance);
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - travel;
    today["mouse_move_px"] = added > room ? std::numeric_limits<std::uint64_t>::max() : travel + added;
    pendingDistance = 0;
    lastFlushMs = clock_->SteadyMs();
}

void InputStatsState::AddCount(const char* field) {
    auto& today = Today();
    today[field] = Incremented(StatsCountOf(today[field]));
    dirty = true;
    SaveIfDue(false);
}

void InputStatsState::AddKey(const std::string& name) {
    auto& today = Today();
    today["key_total"] = Incremented(StatsCountOf(today["key_total"]));
    auto& keys = today[kStatsKeysField];
    auto& entry = keys[name.empty() ? std::string(kPlaceholderKeyName) : name];
    entry = Incremented(StatsCountOf(entry));
    dirty = true;
    SaveIfDue(false);
}

void InputStatsState::AddLeftClick() {
    AddCount("mouse_left");
}
void InputStatsState::AddRightClick() {
    AddCount("mouse_right");
}
void InputStatsState::AddWheel() {
    AddCount("wheel");
}

void InputStatsState::AddMovement(ScreenPoint point) {
    if (!hasPreviousPoint) {
        previousPoint = point;
        hasPreviousPoint = true;
        return;
    }
    const double dx = static_cast<double>(point.x) - previousPoint.x;
    const double dy = static_cast<double>(point.y) - previousPoint.y;
    const auto d = static_cast<std::int32_t>(std::lround(std::sqrt(dx * dx + dy * dy)));
    previousPoint = point;
    if (d <= 0)
        return;
    pendingDistance += d;
    dirty = true;
    if (static_cast<std::uint64_t>(clock_->SteadyMs() - lastFlushMs) >=
        static_cast<std::uint64_t>(kStatsTravelFlushMs)) {
        FlushPendingDistance();
        SaveIfDue(false);
    }
}

void InputStatsState::ResetToday() {
    pendingDistance = 0;
    EnsureToday();
    document[kStatsDaysField][TodayKey(*clock_)] = MakeEmptyDayRecord();
    dirty = true;
    PruneOldDays();
    Save();
}

}  // namespace quorv
