#pragma once
// The input statistics document: per local calendar day, key presses (in total and per key name),
// button presses, wheel messages and cursor travel. Lives on the statistics worker only.

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/util/screen_geometry.h"
#include "input/stats/stats_day_key.h"

namespace quorv {

// Names in the statistics file.
inline constexpr const char* kStatsFileName = "input_stats.json";
inline constexpr const char* kStatsTempSuffix = ".tmp";
inline constexpr const char* kStatsVersionField = "version";
inline constexpr const char* kStatsRetentionField = "retention_days";
inline constexpr const char* kStatsDaysField = "days";
inline constexpr const char* kStatsSavedAtField = "saved_at_ms";
inline constexpr const char* kStatsKeysField = "keys";
inline constexpr int kStatsRetentionDays = 365;
// Event-driven saves happen at most this often; travel is folded in at most this often.
inline constexpr std::int64_t kStatsSaveIntervalMs = 2000;
inline constexpr std::int64_t kStatsTravelFlushMs = 250;

// A count of the file as a number of 64 bits: an unsigned integer as it is, a negative one as 0,
// anything else as 0.
std::uint64_t StatsCountOf(const nlohmann::json& value);

nlohmann::json MakeEmptyDayRecord();
void NormalizeDayRecord(nlohmann::json& record);

class InputStatsState {
public:
    explicit InputStatsState(const Clock& clock = *SystemClock()) : clock_(&clock) {}

    void Load();
    void EnsureToday();
    void PruneOldDays();
    void Save();
    void SaveIfDue(bool force);
    void FlushPendingDistance();

    void AddKey(const std::string& name);
    void AddLeftClick();
    void AddRightClick();
    void AddWheel();
    void AddMovement(ScreenPoint point);
    // Empties today's record and the travel not yet folded in, then saves at once.
    void ResetToday();

    nlohmann::json BuildSnapshot();

    std::filesystem::path path;
    nlohmann::json document = nlohmann::json::object();
    bool loaded = false;
    bool dirty = false;
    bool replaceByMove = false;
    std::int64_t lastSaveMs = 0;
    // When the last save was attempted, successful or not: a failed save waits for the next due time
    // instead of being retried by every event.
    std::int64_t lastSaveAttemptMs = 0;
    bool hasPreviousPoint = false;
    ScreenPoint previousPoint;
    std::int64_t pendingDistance = 0;
    std::int64_t lastFlushMs = 0;

private:
    // Load's fallback: the backup copy into out; one that does not read is kept aside and logged.
    bool ReadBackup(nlohmann::json& out) const;
    nlohmann::json& Today();
    void AddCount(const char* field);

    const Clock* clock_;
};

// The snapshot handed out when the store is not running or not loaded.
nlohmann::json MakeEmptySnapshot();

}  // namespace quorv
