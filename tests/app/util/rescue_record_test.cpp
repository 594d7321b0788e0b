#include "app/util/rescue_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/config/temp_folder.h"
#include "tests/app/util/startup_log_capture.h"

namespace quorv {
namespace {

TEST(RescueRecord, RoundTripsAndSkipsWhatIsNotAWindow) {
    const RescueRecord record{{{0x10204, 77}, {0xFFFFFFFF00001234ull, 4000000000u}}, true};
    EXPECT_EQ(RescueRecordFromJson(RescueRecordToJson(record)), record);

    struct Case {
        const char* name;
        const char* text;
        RescueRecord expected;
    };
    const Case cases[] = {
        {"not an object", R"([1, 2])", {}},
        {"empty object", R"({})", {}},
        {"cursor only", R"({"system_cursor_changed": true})", {{}, true}},
        {"cursor of another type", R"({"system_cursor_changed": "yes"})", {}},
        {"windows of another type", R"({"hidden_windows": {"handle": 1, "process": 2}})", {}},
        {"bad entries among good ones",
         R"({"hidden_windows": [{"handle": 5, "process": 6}, 7, {"handle": -1, "process": 6},
             {"handle": 8}, {"handle": 0, "process": 6}, {"handle": 9, "process": 4294967296},
             {"handle": 10, "process": "6"}, {"handle": 11, "process": 12}]})",
         {{{5, 6}, {11, 12}}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RescueRecordFromJson(nlohmann::json::parse(c.text)), c.expected);
    }
}

// The file of the last run: a record is read and left for the caller to act on and remove; a file that does
// not read is logged and removed at once, so no later start reads it again.
TEST(RescueRecord, AFileThatDoesNotReadIsLoggedAndRemoved) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool read;
        bool kept;
        const char* logged;  // part of the log line, or null for none
    };
    const Case cases[] = {
        {"no file", {}, false, false, nullptr},
        {"a record", R"({"hidden_windows": [{"handle": 5, "process": 6}]})", true, true, nullptr},
        {"cut short", R"({"hidden_windows": [{"handle": 5,)", false, false, "is not valid JSON at line 1, column 34"},
        {"an array", "[1]", false, false, "does not hold a JSON object"},
        {"empty", "", false, false, "is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        const std::filesystem::path path = folder / kRescueRecordFileName;
        if (c.text)
            testing::TempFolder::WriteFile(path, *c.text);
        testing_support::StartupLogCapture log;
        RescueRecord record;
        EXPECT_EQ(ReadRescueRecordFile(path, record), c.read);
        if (c.read) {
            EXPECT_EQ(record, (RescueRecord{{{5, 6}}, false}));
        }
        EXPECT_EQ(std::filesystem::exists(path), c.kept);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
            EXPECT_TRUE(log.Contains("removed")) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
    }
}

TEST(RescueRecord, ShowsAgainOnlyAHiddenWindowOfTheSameProgram) {
    struct Case {
        const char* name;
        RescueWindowFacts facts;
        bool show;
    };
    const RescueWindow recorded{0x1234, 50};
    const Case cases[] = {
        {"still hidden, same program", {true, 50, false}, true},
        {"shown meanwhile", {true, 50, true}, false},
        {"gone", {false, 0, false}, false},
        {"the handle now belongs to another program", {true, 51, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShouldShowAgain(recorded, c.facts), c.show);
    }
    EXPECT_FALSE(ShouldShowAgain({0x1234, 0}, {true, 0, false})) << "an unknown owner is never assumed";
}

class RescueRecordKeeperTest : public ::testing::Test {
protected:
    void Start() {
        keeper.StartWriting([this](const RescueRecord& record) { written.push_back(record); },
                            [this](std::function<void()> job) {
                                if (refuse)
                                    return false;
                                scheduled.push_back(std::move(job));
                                return true;
                            });
    }
    void RunScheduled() {
        std::vector<std::function<void()>> jobs;
        jobs.swap(scheduled);
        for (auto& job : jobs)
            job();
    }

    RescueRecordKeeper keeper;
    std::vector<RescueRecord> written;
    std::vector<std::function<void()>> scheduled;
    bool refuse = false;
};

TEST_F(RescueRecordKeeperTest, KeepsChangesBeforeWritingStartsAndWritesThemOnce) {
    keeper.AddHiddenWindow({1, 10});
    keeper.SetSystemCursorChanged(true);
    EXPECT_TRUE(scheduled.empty());
    Start();
    ASSERT_EQ(scheduled.size(), 1u);
    RunScheduled();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (RescueRecord{{{1, 10}}, true}));
}

TEST_F(RescueRecordKeeperTest, ABurstOfChangesIsOneWriteOfTheLatestRecord) {
    Start();
    RunScheduled();
    written.clear();
    keeper.AddHiddenWindow({1, 10});
    keeper.AddHiddenWindow({2, 20});
    keeper.AddHiddenWindow({1, 10});  // no change
    keeper.SetSystemCursorChanged(true);
    keeper.RemoveHiddenWindow(1);
    EXPECT_EQ(scheduled.size(), 1u) << "one write pending at a time";
    RunScheduled();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (RescueRecord{{{2, 20}}, true}));

    // Changes that change nothing write nothing; a real change after the write schedules the next one.
    keeper.RemoveHiddenWindow(99);
    keeper.SetSystemCursorChanged(true);
    keeper.AddHiddenWindow({2, 20});
    EXPECT_TRUE(scheduled.empty());
    keeper.AddHiddenWindow({2, 21});  // the handle reused by another program
    keeper.RemoveHiddenWindow(2);
    keeper.SetSystemCursorChanged(false);
    RunScheduled();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(written[1].Empty());
    EXPECT_TRUE(keeper.Current().Empty());
}

TEST_F(RescueRecordKeeperTest, ARefusedScheduleIsTriedAgainAtTheNextChange) {
    refuse = true;
    Start();
    keeper.AddHiddenWindow({1, 10});
    EXPECT_TRUE(scheduled.empty());
    refuse = false;
    keeper.AddHiddenWindow({2, 20});
    RunScheduled();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (RescueRecord{{{1, 10}, {2, 20}}, false}));
}

}  // namespace
}  // namespace quorv
