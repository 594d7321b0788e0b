#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runtime/main_window_services.h"
#include "app/runtime/startup_services.h"
#include "app/util/startup_log_capture.h"
#include "shell/init_services.h"
#include "shell/stop_order.h"
#include "tests/shell/recording_services.h"

namespace quorv {
namespace {

// A start or stop step that records its name (and the folder it was started with); `fail`, when set,
// runs instead and may throw.
class RecordingStep final : public StartupStep, public StopStep {
public:
    RecordingStep(std::vector<std::string>& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    void Start(const std::filesystem::path& dataFolder) override {
        folder = dataFolder;
        Run();
    }
    void Stop() override { Run(); }

    std::function<void()> fail;
    std::filesystem::path folder;

private:
    void Run() {
        if (fail)
            fail();
        calls_.push_back(name_);
    }
    std::vector<std::string>& calls_;
    std::string name_;
};

// Every service used at start and stop, recording its name; the schedules record theirs in the same list.
class StartStopRecorder {
public:
    ScheduleControl& Schedules() { return recording.Schedules(); }

    std::function<void()> Recorder(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    testing_support::RecordingServices recording;
    std::vector<std::string>& calls = recording.calls;
    RecordingStep resources{calls, "resources"};
    RecordingStep config{calls, "config"};
    RecordingStep telemetryInit{calls, "telemetry init"};
    RecordingStep languages{calls, "languages"};
    RecordingStep gestures{calls, "gestures"};
    RecordingStep rescue{calls, "rescue"};
    RecordingStep brightness{calls, "brightness"};
    RecordingStep saveDialogs{calls, "save dialogs"};
    RecordingStep telemetryShutdown{calls, "telemetry shutdown"};
    StartupServices services{.resources = resources,
                             .config = config,
                             .telemetry = telemetryInit,
                             .languages = languages,
                             .gestureRules = gestures,
                             .rescueRecord = rescue,
                             .brightnessWorker = brightness,
                             .saveDialogs = saveDialogs,
                             .telemetryShutdown = telemetryShutdown};
};

class InitServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                (std::string("quorv-init-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

TEST_F(InitServicesTest, CreatesTheFolderThenStartsTheServicesInOrder) {
    StartStopRecorder recording;
    const std::filesystem::path folder = root_ / "a" / "b" / "data";
    InitServices(folder, recording.services, recording.Schedules());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(recording.config.folder, folder);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"resources", "config", "telemetry init", "languages",
                                                         "gestures", "schedules start"}));
}

TEST_F(InitServicesTest, AFolderThatCannotBeCreatedThrowsBeforeAnyServiceStarts) {
    std::ofstream(root_ / "blocker") << "a file where a folder should be";
    StartStopRecorder recording;
    const std::filesystem::path folder = root_ / "blocker" / "data";
    try {
        InitServices(folder, recording.services, recording.Schedules());
        FAIL() << "no exception";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("create_directories"), std::string::npos);
        EXPECT_EQ(e.path1(), folder);
        EXPECT_TRUE(e.code());
    }
    EXPECT_TRUE(recording.calls.empty());
}

TEST_F(InitServicesTest, AFailingServiceEndsStartUp) {
    StartStopRecorder recording;
    recording.telemetryInit.fail = [] { throw std::runtime_error("no reports"); };
    EXPECT_THROW(InitServices(root_ / "data", recording.services, recording.Schedules()), std::runtime_error);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"resources", "config"}));
}

StopActions RecordingActions(StartStopRecorder& recording) {
    StopActions actions;
    actions.stopLuaRunner = recording.Recorder("lua");
    actions.joinThreadPools = recording.Recorder("pools");
    actions.closeFrameModule = recording.Recorder("module");
    actions.shutdownGdiplusAndOle = recording.Recorder("gdiplus+ole");
    actions.closeInstanceMutex = recording.Recorder("mutex");
    return actions;
}

TEST(StopOrderTest, NormalRunStopsInTheFixedOrder) {
    StartStopRecorder recording;
    testing_support::StartupLogCapture log;
    EXPECT_EQ(RunLifecycleSteps(
                  "stop", NormalStopOrder(recording.services, recording.Schedules(), RecordingActions(recording))),
              0);
    EXPECT_EQ(recording.calls,
              (std::vector<std::string>{"lua", "brightness", "schedules shutdown", "save dialogs", "telemetry shutdown",
                                        "pools", "module", "gdiplus+ole", "mutex"}));
    const std::string text = log.Text();
    EXPECT_LT(text.find("stop: Lua runner"), text.find("stop: single-instance mutex"));
}

TEST(StopOrderTest, WindowFailureStopsWorkersButKeepsTheMutexUntilTheEnd) {
    StartStopRecorder recording;
    EXPECT_EQ(RunLifecycleSteps("stop", WindowFailureStopOrder(recording.services, recording.Schedules(),
                                                               RecordingActions(recording))),
              0);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"lua", "brightness", "schedules shutdown", "save dialogs",
                                                         "telemetry shutdown", "pools", "module", "gdiplus+ole"}));
}

TEST(StopOrderTest, AThrowingStepIsLoggedAndTheRestStillRuns) {
    StartStopRecorder recording;
    recording.recording.onSchedulesShutdown = [] { throw std::runtime_error("worker stuck"); };
    StopActions actions = RecordingActions(recording);
    actions.joinThreadPools = [] { throw 5; };
    testing_support::StartupLogCapture log;
    EXPECT_EQ(RunLifecycleSteps("stop", NormalStopOrder(recording.services, recording.Schedules(), actions)), 2);
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"lua", "brightness", "schedules shutdown", "save dialogs",
                                                         "telemetry shutdown", "module", "gdiplus+ole", "mutex"}));
    EXPECT_TRUE(log.Contains("stop: schedules failed: worker stuck"));
    EXPECT_TRUE(log.Contains("stop: thread pools failed: unknown exception"));
}

TEST(StopOrderTest, ABoundedStopSkipsWhatCannotStartInTimeAndLogsIt) {
    // A clock each step moves on by its cost; the limit falls on a step's start.
    struct Case {
        const char* name;
        int limitMs;
        std::vector<std::string> expectedRun;
        int expectedFailures;
    };
    const Case cases[] = {
        {"time for everything",
         1000,
         {"lua", "brightness", "schedules shutdown", "save dialogs", "telemetry shutdown", "pools", "module",
          "gdiplus+ole", "mutex"},
         0},
        {"the schedules take the time left", 250, {"lua", "brightness", "schedules shutdown"}, 6},
        {"no time at all", 0, {}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartStopRecorder recording;
        StopDeadline::Clock::time_point now{};
        recording.recording.onSchedulesShutdown = [&now] { now += std::chrono::milliseconds(300); };
        StopDeadline deadline;
        deadline.at = now + std::chrono::milliseconds(c.limitMs);
        deadline.now = [&now] {
            now += std::chrono::milliseconds(10);
            return now;
        };
        std::vector<std::string> started;
        deadline.starting = [&started](std::string_view step) { started.emplace_back(step); };
        testing_support::StartupLogCapture log;
        EXPECT_EQ(RunLifecycleStepsBefore(
                      "stop", NormalStopOrder(recording.services, recording.Schedules(), RecordingActions(recording)),
                      deadline),
                  c.expectedFailures);
        EXPECT_EQ(recording.calls, c.expectedRun);
        EXPECT_EQ(started.size(), c.expectedRun.size());
        EXPECT_EQ(log.Contains("stop: single-instance mutex skipped: no time left"), c.expectedFailures > 0);
    }
}

TEST(StopOrderTest, TheWatchdogNamesTheStepThatRanPastTheLimitAndStaysQuietAfterAFinish) {
    // A step that never ends before the limit: the watchdog calls out with its name.
    std::promise<std::string> overran;
    {
        StopWatchdog watchdog(StopDeadline::Clock::now() + std::chrono::milliseconds(50),
                              [&overran](std::string_view step) { overran.set_value(std::string(step)); });
        watchdog.Running("device sharing");
        std::future<std::string> named = overran.get_future();
        EXPECT_EQ(named.get(), "device sharing");
    }
    // A stop that finishes in time hears nothing, however far the limit lies.
    bool called = false;
    StopWatchdog watchdog(StopDeadline::Clock::now() + std::chrono::hours(1),
                          [&called](std::string_view) { called = true; });
    watchdog.Running("input hooks");
    watchdog.Finish();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quorv
