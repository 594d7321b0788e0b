// The snapshot of the statistics that the settings window shows: today's counts, today's keys ranked
// by presses, and a trend of the last 365 days.

#include <algorithm>
#include <utility>
#include <vector>

#include "input/stats/input_stats_state.h"

namespace quorv {
namespace {

constexpr const char* kSnapshotType = "input_stats_snapshot";
constexpr const char* kSnapshotRetentionField = "retention_days";
constexpr const char* kSnapshotTodayField = "today";
constexpr const char* kSnapshotSavedAtField = "saved_at_ms";
constexpr const char* kTrendCounts[] = {"key_total", "mouse_left", "mouse_right", "wheel", "mouse_move_px"};

}  // namespace

nlohmann::json MakeEmptySnapshot() {
    return nlohmann::json{{"type", kSnapshotType},
                          {"today_stats", MakeEmptyDayRecord()},
                          {"key_top", nlohmann::json::array()},
                          {"trend", nlohmann::json::array()},
                          {kSnapshotRetentionField, kStatsRetentionDays}};
}

nlohmann::json InputStatsState::BuildSnapshot() {
    if (!loaded)
        return MakeEmptySnapshot();
    FlushPendingDistance();
    EnsureToday();
    PruneOldDays();
    const std::string today = TodayKey(*clock_);
    const auto& days = document[kStatsDaysField];
    nlohmann::json todayStats = days[today];
    NormalizeDayRecord(todayStats);

    std::vector<std::pair<std::string, std::uint64_t>> ranked;
    for (const auto& [name, count] : todayStats[kStatsKeysField].items()) {
        if (count.is_number_integer())
            ranked.emplace_back(name, StatsCountOf(count));
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first < b.first;
    });
    nlohmann::json keyTop = nlohmann::json::array();
    for (const auto& [name, count] : ranked)
        keyTop.push_back({{"key", name}, {"count", count}});

    // Working from local noon keeps every entry on its own calendar date across daylight-saving changes.
    nlohmann::json trend = nlohmann::json::array();
    for (int i = kStatsRetentionDays - 1; i >= 0; --i) {
        std::tm noon = LocalCalendarOf(*clock_, clock_->WallSeconds());
        noon.tm_hour = 12;
        noon.tm_min = 0;
        noon.tm_sec = 0;
        const std::int64_t day = MomentOfLocal(*clock_, noon) - static_cast<std::int64_t>(i) * 86400;
        const std::string key = DayKeyOf(LocalCalendarOf(*clock_, day));
        nlohmann::json record = days.contains(key) ? days[key] : MakeEmptyDayRecord();
        NormalizeDayRecord(record);
        nlohmann::json entry = {{"date", key}};
        for (const char* count : kTrendCounts)
            entry[count] = record[count];
        trend.push_back(std::move(entry));
    }

    const auto savedAtField = document.find(kStatsSavedAtField);
    const std::uint64_t savedAt = savedAtField != document.end() ? StatsCountOf(*savedAtField) : 0;
    return nlohmann::json{{"type", kSnapshotType},         {kSnapshotRetentionField, kStatsRetentionDays},
                          {kSnapshotTodayField, today},    {"today_stats", std::move(todayStats)},
                          {"key_top", std::move(keyTop)},  {"trend", std::move(trend)},
                          {kSnapshotSavedAtField, savedAt}};
}

}  // namespace quorv
