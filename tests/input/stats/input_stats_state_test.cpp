#include "input/stats/input_stats_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/util/json_file.h"
#include "fake_stats_clock.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeStatsClock;

class InputStatsStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorv-stats-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        clock_.now = FakeStatsClock::Utc(2026, 6, 15, 10);  // local 2026-06-15 11:00
        state_.path = dir_ / "sub" / kStatsFileName;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void WriteText(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void LoadReady() {
        state_.Load();
        state_.EnsureToday();
        state_.loaded = true;
    }
    json Today() { return state_.document[kStatsDaysField]["2026-06-15"]; }
    json OnDisk() {
        json j;
        EXPECT_TRUE(ReadJsonFile(state_.path, j));
        return j;
    }

    fs::path dir_;
    FakeStatsClock clock_;
    InputStatsState state_{clock_};
};

TEST_F(InputStatsStateTest, FirstChangeIsSavedAtOnceIntoNewFolders) {
    LoadReady();
    state_.AddKey("A");
    EXPECT_FALSE(state_.dirty);
    EXPECT_TRUE(fs::exists(state_.path));
    EXPECT_FALSE(fs::exists(BackupPath(state_.path)));
    const json disk = OnDisk();
    EXPECT_EQ(disk[kStatsDaysField]["2026-06-15"]["key_total"], 1);
    EXPECT_EQ(disk[kStatsDaysField]["2026-06-15"][kStatsKeysField]["A"], 1);
    EXPECT_EQ(disk[kStatsSavedAtField], clock_.steadyMs);
}

TEST_F(InputStatsStateTest, CursorTravelIsRoundedDistanceAfterAReferencePoint) {
    LoadReady();
    state_.AddMovement({100, 100});  // reference only
    EXPECT_EQ(state_.pendingDistance, 0);
    state_.AddMovement({103, 104});  // 3/4 -> 5, folded in at once (250 ms since the last fold)
    state_.AddMovement({103, 104});  // same place: nothing
    EXPECT_EQ(Today()["mouse_move_px"], 5u);
    clock_.steadyMs += 10;
    state_.AddMovement({104, 105});  // sqrt(2) -> 1, pending until 250 ms have passed
    EXPECT_EQ(state_.pendingDistance, 1);
    EXPECT_EQ(Today()["mouse_move_px"], 5u);
    clock_.steadyMs += 250;
    state_.AddMovement({106, 105});
    EXPECT_EQ(Today()["mouse_move_px"], 8u);
}

TEST_F(InputStatsStateTest, LoadRepairsFieldsAndKeepsUnknownOnes) {
    WriteText(state_.path, R"({"version":"x","retention_days":30,"saved_at_ms":-5,"extra":{"k":1},
        "days":{"2026-06-14":{"key_total":12.5,"wheel":"many","keys":[1],"note":"kept"},
                "2026-06-13":7,"2026-06-12":[1,2]}})");
    LoadReady();
    const json& doc = state_.document;
    EXPECT_EQ(doc[kStatsVersionField], 1);
    EXPECT_EQ(doc[kStatsRetentionField], 365);
    EXPECT_EQ(doc[kStatsSavedAtField], 0);
    const json& d = doc[kStatsDaysField]["2026-06-14"];
    for (const char* count : {"key_total", "mouse_left", "mouse_right", "wheel", "mouse_move_px"}) {
        EXPECT_EQ(d[count], 0) << count;
    }
    EXPECT_EQ(d[kStatsKeysField], json::object());
    EXPECT_EQ(d["note"], "kept");
    EXPECT_EQ(doc[kStatsDaysField]["2026-06-13"], MakeEmptyDayRecord());
    EXPECT_EQ(doc[kStatsDaysField]["2026-06-12"], MakeEmptyDayRecord());
    state_.AddWheel();
    EXPECT_EQ(OnDisk()["extra"], (json{{"k", 1}}));

    WriteText(state_.path, R"({"version":7,"saved_at_ms":123,"days":{}})");
    state_.Load();
    EXPECT_EQ(state_.document[kStatsVersionField], 7);
    EXPECT_EQ(state_.document[kStatsSavedAtField], 123);
}

TEST_F(InputStatsStateTest, LoadPrunesToTheNewest365Days) {
    json days = json::object();
    for (int i = 0; i < 400; ++i) {
        const auto t = LocalCalendarOf(clock_, clock_.now - static_cast<std::int64_t>(i) * 86400);
        days[DayKeyOf(t)] = MakeEmptyDayRecord();
    }
    fs::create_directories(state_.path.parent_path());
    ASSERT_TRUE(WriteJsonFile(state_.path, json{{"days", days}}, 2));
    state_.Load();
    EXPECT_TRUE(state_.dirty);
    const json& kept = state_.document[kStatsDaysField];
    EXPECT_EQ(kept.size(), 365u);
    const auto oldestKept = DayKeyOf(LocalCalendarOf(clock_, clock_.now - 364LL * 86400));
    EXPECT_EQ(kept.begin().key(), oldestKept);
}

TEST_F(InputStatsStateTest, CorruptFileIsRecoveredFromTheBackup) {
    WriteText(state_.path, "{ not json");
    WriteText(BackupPath(state_.path), R"({"days":{"2026-06-14":{"key_total":9}}})");
    LoadReady();
    EXPECT_TRUE(state_.dirty);
    EXPECT_TRUE(state_.replaceByMove);
    EXPECT_EQ(state_.document[kStatsDaysField]["2026-06-14"]["key_total"], 9);
    state_.SaveIfDue(true);
    EXPECT_FALSE(fs::exists(BackupPath(state_.path)));
    EXPECT_EQ(OnDisk()[kStatsDaysField]["2026-06-14"]["key_total"], 9);

    // Neither readable: empty. Each file that did not load was kept aside with its bytes.
    WriteText(state_.path, "[]");
    state_.Load();
    EXPECT_EQ(state_.document[kStatsDaysField], json::object());
    EXPECT_FALSE(fs::exists(state_.path));
    std::multiset<std::string> kept;
    for (const auto& entry : fs::directory_iterator(state_.path.parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.rfind(std::string(kStatsFileName) + ".broken-", 0), 0u) << name;
        std::ifstream in(entry.path(), std::ios::binary);
        kept.insert(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    EXPECT_EQ(kept, (std::multiset<std::string>{"{ not json", "[]"}));
}

// A backup that does not read, with no usable file beside it, may hold the last saved counts: it is kept
// aside like the file, and the next save does not delete it.
TEST_F(InputStatsStateTest, AnUnreadableBackupIsKeptAside) {
    WriteText(BackupPath(state_.path), R"({"days":{"2026-06-14":{"key_total":)");
    LoadReady();
    EXPECT_FALSE(state_.document[kStatsDaysField].contains("2026-06-14"));
    state_.AddLeftClick();
    state_.SaveIfDue(true);
    std::vector<std::string> names;
    std::string keptText;
    for (const auto& entry : fs::directory_iterator(state_.path.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::string(kStatsFileName) + ".bak.broken-", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            keptText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            names.push_back("kept backup");
        } else {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{std::string(kStatsFileName), "kept backup"}));
    EXPECT_EQ(keptText, R"({"days":{"2026-06-14":{"key_total":)");
}

TEST_F(InputStatsStateTest, EventDrivenSavesAreThrottledToOnePerTwoSeconds) {
    LoadReady();
    int saves = 0;
    std::int64_t lastSave = state_.lastSaveMs;
    for (int i = 0; i < 1000; ++i) {  // 10 s of events, one every 10 ms
        state_.AddLeftClick();
        if (state_.lastSaveMs != lastSave) {
            ++saves;
            if (lastSave != 0)
                EXPECT_GE(state_.lastSaveMs - lastSave, kStatsSaveIntervalMs);
            lastSave = state_.lastSaveMs;
        }
        clock_.steadyMs += 10;
    }
    EXPECT_LE(saves, 6);
    EXPECT_GE(saves, 5);
    state_.SaveIfDue(true);
    EXPECT_EQ(OnDisk()[kStatsDaysField]["2026-06-15"]["mouse_left"], 1000);
}

TEST_F(InputStatsStateTest, AFailedSaveWaitsForTheNextDueTime) {
    // The statistics file's folder is a plain file: every save fails.
    WriteText(dir_ / "sub", "blocker");
    LoadReady();
    state_.AddKey("A");
    EXPECT_TRUE(state_.dirty);
    const auto attempt = state_.lastSaveAttemptMs;
    clock_.steadyMs += 100;
    state_.AddKey("B");  // too soon after the failed attempt: no new attempt
    EXPECT_EQ(state_.lastSaveAttemptMs, attempt);
    clock_.steadyMs += kStatsSaveIntervalMs;
    state_.AddKey("C");
    EXPECT_EQ(state_.lastSaveAttemptMs, clock_.steadyMs);
    EXPECT_TRUE(state_.dirty);
    EXPECT_EQ(Today()["key_total"], 3);  // nothing lost in memory
}

TEST_F(InputStatsStateTest, KeyCountsUseAPlaceholderAndRepairOddEntries) {
    LoadReady();
    state_.document[kStatsDaysField]["2026-06-15"][kStatsKeysField]["Esc"] = "text";
    state_.AddKey("");
    state_.AddKey("Esc");
    EXPECT_EQ(Today()["key_total"], 2);
    EXPECT_EQ(Today()[kStatsKeysField]["Esc"], 1);
    EXPECT_EQ(Today()[kStatsKeysField].size(), 2u);  // "Esc" and the placeholder
}

TEST_F(InputStatsStateTest, SnapshotRanksKeysAndCoversTheYearAcrossDaylightSaving) {
    clock_.dstStart = FakeStatsClock::Utc(2026, 3, 29, 1);
    clock_.dstEnd = FakeStatsClock::Utc(2026, 10, 25, 1);
    clock_.now = FakeStatsClock::Utc(2026, 12, 1, 23, 30);  // local 2026-12-02 00:30
    LoadReady();
    auto& keys = state_.document[kStatsDaysField]["2026-12-02"][kStatsKeysField];
    keys = json{{"B", 3}, {"A", 3}, {"C", 5}, {"Num 0", 2}, {"Num", 2}, {"Odd", "x"}};
    state_.document[kStatsDaysField]["2026-11-30"]["wheel"] = 4;
    state_.AddMovement({0, 0});
    state_.AddMovement({30, 40});
    const json snap = state_.BuildSnapshot();
    EXPECT_EQ(snap["type"], "input_stats_snapshot");
    std::vector<std::string> order;
    for (const auto& e : snap["key_top"])
        order.push_back(e["key"]);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B", "Num", "Num 0"}));
    EXPECT_EQ(snap["today_stats"][kStatsKeysField]["Odd"], "x");
    EXPECT_EQ(snap["today_stats"]["mouse_move_px"], 50u);
    const json& trend = snap["trend"];
    ASSERT_EQ(trend.size(), 365u);
    EXPECT_EQ(trend.back()["date"], "2026-12-02");
    EXPECT_EQ(trend.front()["date"], "2025-12-03");
    std::set<std::string> dates;
    for (const auto& e : trend)
        dates.insert(e["date"].get<std::string>());
    EXPECT_EQ(dates.size(), 365u);
    EXPECT_EQ(trend[362]["wheel"], 4);

    const json empty = MakeEmptySnapshot();
    EXPECT_EQ(empty.size(), 5u);
    EXPECT_EQ(empty["trend"], json::array());
}

TEST_F(InputStatsStateTest, TravelBeforeMidnightCountsForTheNewDayAndResetKeepsYesterday) {
    clock_.now = FakeStatsClock::Utc(2026, 6, 15, 22, 59, 50);  // local 23:59:50
    LoadReady();
    state_.AddKey("A");
    state_.AddMovement({0, 0});
    state_.AddMovement({0, 1});  // folded in at once
    clock_.steadyMs += 10;
    state_.AddMovement({0, 8});  // pending: less than 250 ms since the fold
    clock_.now += 20;            // local 00:00:10 next day
    const json snap = state_.BuildSnapshot();
    EXPECT_EQ(snap["today_stats"]["mouse_move_px"], 7u);
    EXPECT_EQ(state_.document[kStatsDaysField]["2026-06-15"]["mouse_move_px"], 1u);
    state_.ResetToday();
    EXPECT_EQ(state_.document[kStatsDaysField]["2026-06-16"], MakeEmptyDayRecord());
    EXPECT_EQ(state_.document[kStatsDaysField]["2026-06-15"]["key_total"], 1);
    EXPECT_FALSE(state_.dirty);
}

TEST_F(InputStatsStateTest, CountsGoOnPastThirtyTwoBitsAndStopAtTheLargest) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    const struct {
        json stored;
        std::uint64_t expected;
    } cases[] = {
        {2147483647, 2147483648u},
        {4294967295u, 4294967296u},
        {4294967296u, 4294967297u},
        {kLargest - 1, kLargest},
        {kLargest, kLargest},
        {-3, 1u},
        {1e300, 1u},
    };
    LoadReady();
    for (const auto& c : cases) {
        json& today = state_.document[kStatsDaysField]["2026-06-15"];
        for (const char* count : {"key_total", "mouse_left", "mouse_right", "wheel"})
            today[count] = c.stored;
        today[kStatsKeysField]["A"] = c.stored;
        state_.AddKey("A");
        state_.AddLeftClick();
        state_.AddRightClick();
        state_.AddWheel();
        for (const char* count : {"key_total", "mouse_left", "mouse_right", "wheel"})
            EXPECT_EQ(Today()[count], c.expected) << count << " from " << c.stored;
        EXPECT_EQ(Today()[kStatsKeysField]["A"], c.expected) << c.stored;
        const json snap = state_.BuildSnapshot();
        ASSERT_EQ(snap["key_top"].size(), 1u);
        EXPECT_EQ(snap["key_top"][0]["count"], c.expected) << c.stored;
    }

    json& today = state_.document[kStatsDaysField]["2026-06-15"];
    today["mouse_move_px"] = kLargest - 2;
    state_.AddMovement({0, 0});
    state_.AddMovement({30, 40});
    EXPECT_EQ(Today()["mouse_move_px"], kLargest);
}

TEST_F(InputStatsStateTest, PruningKeepsTodayAndDropsOddAndFutureDaysFirst) {
    // A clock once set ahead left 30 days after today; the file also holds keys that are no dates.
    json days = json::object();
    for (int i = 0; i < 400; ++i)
        days[DayKeyOf(LocalCalendarOf(clock_, clock_.now - static_cast<std::int64_t>(i) * 86400))] =
            MakeEmptyDayRecord();
    for (int i = 1; i <= 30; ++i)
        days[DayKeyOf(LocalCalendarOf(clock_, clock_.now + static_cast<std::int64_t>(i) * 86400))] =
            MakeEmptyDayRecord();
    for (const char* odd : {"zzzz", "2026-13-01", "9999-99-99", "2026-06-00", ""})
        days[odd] = MakeEmptyDayRecord();
    days["2026-06-15"]["key_total"] = 42;
    fs::create_directories(state_.path.parent_path());
    ASSERT_TRUE(WriteJsonFile(state_.path, json{{"days", days}}, 2));
    state_.Load();
    const json& kept = state_.document[kStatsDaysField];
    ASSERT_EQ(kept.size(), 365u);
    EXPECT_EQ(kept["2026-06-15"]["key_total"], 42);
    EXPECT_EQ(kept.begin().key(), DayKeyOf(LocalCalendarOf(clock_, clock_.now - 364LL * 86400)));
    EXPECT_EQ((--kept.end()).key(), "2026-06-15");

    // More than 364 future days: the latest go, today stays through every save.
    days = json::object();
    for (int i = 0; i <= 400; ++i)
        days[DayKeyOf(LocalCalendarOf(clock_, clock_.now + static_cast<std::int64_t>(i) * 86400))] =
            MakeEmptyDayRecord();
    ASSERT_TRUE(WriteJsonFile(state_.path, json{{"days", days}}, 2));
    LoadReady();
    state_.AddKey("A");
    state_.SaveIfDue(true);
    for (const json& document : {state_.document, OnDisk()}) {
        const json& stored = document[kStatsDaysField];
        EXPECT_EQ(stored.size(), 365u);
        ASSERT_TRUE(stored.contains("2026-06-15"));
        EXPECT_EQ(stored["2026-06-15"]["key_total"], 1);
        EXPECT_EQ((--stored.end()).key(), DayKeyOf(LocalCalendarOf(clock_, clock_.now + 364LL * 86400)));
    }
}

}  // namespace
}  // namespace quorv
