#include "input/stats/input_stats_service.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/util/json_file.h"
#include "fake_stats_clock.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class InputStatsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorv-stats-service-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        clock_.now = testing::FakeStatsClock::Utc(2026, 6, 15, 10);
    }
    void TearDown() override { fs::remove_all(dir_); }

    InputStatsService::Options Options() {
        InputStatsService::Options o;
        o.clock = &clock_;
        o.folder = [this] { return dir_; };
        // Delivered on the worker for the test; the real service hands snapshots to the UI thread.
        o.deliver = [](SnapshotCallback cb, json snapshot) { cb(std::move(snapshot)); };
        return o;
    }
    json Today() {
        json j;
        EXPECT_TRUE(ReadJsonFile(dir_ / kStatsFileName, j));
        return j[kStatsDaysField]["2026-06-15"];
    }

    fs::path dir_;
    testing::FakeStatsClock clock_;
};

TEST_F(InputStatsServiceTest, CountsOnlyBetweenStartAndStopAndSavesAtStop) {
    InputStatsService service(Options());
    service.RecordKey("Early");  // before the start: dropped
    json before;
    service.RequestSnapshot([&](json s) { before = std::move(s); });
    EXPECT_EQ(before.size(), 5u);  // answered at once with the empty snapshot

    service.Start();
    service.RecordKey("Esc");
    service.RecordLeftClick();
    service.RecordRightClick();
    service.RecordWheel();
    service.RecordMouseMove({0, 0});
    service.RecordMouseMove({3, 4});
    service.RecordMouseMove({3, 4});
    service.Stop();
    service.RecordKey("Late");  // after the stop: dropped
    service.Start();            // a start after the stop does nothing
    service.Stop();

    const json today = Today();
    EXPECT_EQ(today["key_total"], 1);
    EXPECT_EQ(today["mouse_left"], 1);
    EXPECT_EQ(today["mouse_right"], 1);
    EXPECT_EQ(today["wheel"], 1);
    EXPECT_EQ(today["mouse_move_px"], 5u);
    EXPECT_EQ(today[kStatsKeysField], (json{{"Esc", 1}}));
}

TEST_F(InputStatsServiceTest, MovesWaitingForTheWorkerAreAllCountedByTheStop) {
    InputStatsService service(Options());
    service.Start();
    service.RecordMouseMoves({{0, 0}, {3, 4}});
    service.RecordMouseMoves({{6, 8}});  // within 250 ms: waits
    service.RecordMouseMoves({{9, 12}, {9, 12}});
    service.RecordLeftClick();  // goes after the moves
    service.RecordMouseMoves({{12, 16}});
    service.Stop();
    EXPECT_EQ(Today()["mouse_move_px"], 20u) << "four steps of 5 px";
    EXPECT_EQ(Today()["mouse_left"], 1);
}

TEST_F(InputStatsServiceTest, SnapshotAndResetAnswerThroughTheDelivery) {
    InputStatsService service(Options());
    service.Start();
    service.RecordKey("A");
    service.RecordKey("A");
    json snapshot, reset;
    service.RequestSnapshot({});  // nothing is posted for an empty callback
    service.RequestSnapshot([&](json s) { snapshot = std::move(s); });
    service.ResetToday({});  // still resets and saves
    service.RequestSnapshot([&](json s) { reset = std::move(s); });
    service.Stop();
    ASSERT_EQ(snapshot["key_top"].size(), 1u);
    EXPECT_EQ(snapshot["key_top"][0], (json{{"key", "A"}, {"count", 2}}));
    EXPECT_EQ(snapshot["trend"].size(), 365u);
    EXPECT_EQ(reset["today_stats"]["key_total"], 0);
    EXPECT_EQ(Today()["key_total"], 0);
}

}  // namespace
}  // namespace quorv
