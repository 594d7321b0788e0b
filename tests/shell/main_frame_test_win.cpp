#include "shell/main_frame_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/startup_log_capture.h"
#include "tests/shell/recording_services.h"
#include "tests/support/queued_messages_win.h"

namespace quorv {
namespace {

class FakeLuaRunner : public LuaRunner {
public:
    explicit FakeLuaRunner(std::vector<std::string>& calls) : calls_(calls) {}
    void Start() override { calls_.push_back("lua start"); }
    void Stop() override { calls_.push_back("lua stop"); }
    void RunAction(const std::string& script, const ActionTarget& target) override {
        calls_.push_back("lua run " + script);
    }

private:
    std::vector<std::string>& calls_;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = std::make_unique<CMainFrame>(config_, languages_, Links());
        frame_->SetDataFolder("data");
    }

    void TearDown() override {
        if (frame_->IsWindow()) {
            frame_->DestroyWindow();
        }
        Pump();
    }

    void Record(const std::string& call) { calls_.push_back(call); }

    HWND CreateFrame() {
        HWND window = frame_->Create(nullptr);
        EXPECT_NE(window, nullptr) << GetLastError();
        Pump();  // the part of the start that waits for the loop
        calls_.clear();
        return window;
    }

    // Dispatches what is queued for this thread; true when WM_QUIT was among it.
    bool Pump() { return test_support::DispatchQueuedNotingQuit(); }

    MainFrameLinks Links() { return {services_, lua_, ui_}; }

    // Every call of a service, in order.
    testing_support::RecordingServices recording_;
    std::vector<std::string>& calls_ = recording_.calls;
    MainWindowServices services_ = recording_.Services();
    UiDispatcher ui_;
    FakeLuaRunner lua_{calls_};
    // The main window's store (empty: these tests change no switch).
    ConfigManager config_;
    // Never loaded: the main window sends no language tables.
    ResourceManager resources_;
    LanguageManager languages_{resources_};
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameTest, CreationStartsTheServicesInOrderAndStaysHidden) {
    for (bool firstRun : {false, true}) {
        SCOPED_TRACE(firstRun ? "first run" : "later run");
        recording_.firstRun = firstRun;
        calls_.clear();
        frame_->SetLoopStartStep([this] {
            Record("loop start step");
            return true;
        });
        HWND window = frame_->Create(nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(calls_, (std::vector<std::string>{"role 1"})) << "the features wait for the message loop";
        EXPECT_FALSE(Pump());
        // The settings push: the configuration to the settings window, and the schedules' status asked for it.
        std::vector<std::string> expected{"role 1",
                                          "loop start step",
                                          "languages complete",
                                          "tray",
                                          "tray icon refresh",
                                          "settings applied",
                                          "schedule runtime query",
                                          "hotkeys",
                                          "hub create",
                                          "hub settings",
                                          "lua start",
                                          "stats start",
                                          "sharing start data",
                                          "hooks start",
                                          "last run reported"};
        if (firstRun) {
            expected.push_back("guide");
            expected.push_back("first run cleared");
        }
        EXPECT_EQ(calls_, expected);
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        EXPECT_STREQ(className, L"Quorv_MainManager");
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_TRUE(ui_.IsOnUiThread());
        frame_->DestroyWindow();
        EXPECT_TRUE(Pump()) << "the teardown ends the loop";
    }
}

TEST_F(MainFrameTest, FeaturesDoNotStartWhenTheRunEndsFirstOrItsFirstStepFails) {
    // Closed before the loop ran the rest of the start: nothing of it runs, the teardown still does.
    HWND window = frame_->Create(nullptr);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "tray"), 0);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "hooks stop"), 1);

    // A first step that fails closes the main window without starting a feature.
    CMainFrame frame(config_, languages_, Links());
    frame.SetDataFolder("data");
    frame.SetLoopStartStep([] { return false; });
    calls_.clear();
    window = frame.Create(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Pump()) << "the close ends the loop";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(frame.IsClosing());
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "tray"), 0);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "hooks stop"), 1);
}

TEST_F(MainFrameTest, UiTasksRunInlineOnTheUiThreadAndFromTheLoopOtherwise) {
    CreateFrame();
    std::vector<std::string> order;
    EXPECT_TRUE(ui_.RunOnUi([&] { order.push_back("inline"); }));
    EXPECT_TRUE(ui_.PostToUi([&] { order.push_back("posted here"); }));
    bool workerOnUi = true;
    std::thread worker([&] {
        workerOnUi = ui_.IsOnUiThread();
        EXPECT_TRUE(ui_.RunOnUi([&] { order.push_back("from worker"); }));
    });
    worker.join();
    EXPECT_FALSE(workerOnUi);
    EXPECT_EQ(order, (std::vector<std::string>{"inline"}));
    Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"inline", "posted here", "from worker"}));
}

TEST_F(MainFrameTest, PrivateMessagesActOnTheirPayloadsAndIgnoreUnknownTokens) {
    testing_support::StartupLogCapture log;
    HWND window = CreateFrame();
    MainFramePayloads& payloads = frame_->Payloads();
    PostMessageW(window, kMsgShowSettings, 0, 0);
    PostMessageW(window, kMsgShowTip, 0, payloads.tips.Add({"hello", 3000, "bottom_right"}));
    PostMessageW(window, kMsgRunActionText, 0, payloads.actionTexts.Add("EDGE_LEFT"));
    PostMessageW(window, kMsgRunActionScript, 0, payloads.actionRuns.Add({"return 1", 0, {}}));
    PostMessageW(window, kMsgRunActionScript, 0, payloads.actionRuns.Add({"", 0, {}}));
    PostMessageW(window, kMsgRunScheduledTask, 0, payloads.scheduleTasks.Add({"t1", "Morning", "notify", "at 9"}));
    // Null and forged payloads: nothing happens.
    for (UINT message : {kMsgShowTip, kMsgRunActionText, kMsgRunActionScript, kMsgRunScheduledTask, kMsgRunUiTask}) {
        PostMessageW(window, message, 0, 0);
        PostMessageW(window, message, 0, static_cast<LPARAM>(0x7fff1234));
    }
    Pump();
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"settings", "tip hello 3000 bottom_right", "action text EDGE_LEFT",
                                        "lua run return 1", "schedules start", "marked t1", "run task notify"}));
    EXPECT_TRUE(log.Contains("asked to open the settings window"));
    EXPECT_EQ(
        payloads.tips.Size() + payloads.actionTexts.Size() + payloads.actionRuns.Size() + payloads.scheduleTasks.Size(),
        0u);
}

TEST_F(MainFrameTest, TeardownFreesEveryPendingPayloadWithoutActingOnIt) {
    testing_support::StartupLogCapture log;
    HWND window = CreateFrame();
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watch = sentinel;
    MainFramePayloads& payloads = frame_->Payloads();
    bool taskRan = false;
    for (int i = 0; i < 2; ++i) {
        PostMessageW(window, kMsgShowTip, 0, payloads.tips.Add({"tip", 1000, "bottom_right"}));
        PostMessageW(window, kMsgRunActionText, 0, payloads.actionTexts.Add("text"));
        PostMessageW(window, kMsgRunActionScript, 0, payloads.actionRuns.Add({"script", 0, {}}));
        ASSERT_TRUE(frame_->PostScheduledTask({"id", "name", "action", "trigger"}));
        ASSERT_TRUE(ui_.PostToUi([&taskRan, sentinel] { taskRan = true; }));
    }
    payloads.tips.Add({"never posted", 1, ""});
    sentinel.reset();

    frame_->DestroyWindow();
    EXPECT_TRUE(watch.expired()) << "payloads of queued messages are freed";
    EXPECT_FALSE(taskRan);
    EXPECT_EQ(calls_, (std::vector<std::string>{"lua stop", "settings destroy", "sharing stop", "hooks stop",
                                                "schedules shutdown", "stats stop", "owned frames destroy",
                                                "tray destroy", "hub destroy"}));
    EXPECT_EQ(
        payloads.tips.Size() + payloads.actionTexts.Size() + payloads.actionRuns.Size() + payloads.scheduleTasks.Size(),
        0u);
    const std::string text = log.Text();
    EXPECT_LT(text.find("teardown: device sharing"), text.find("teardown: UI dispatch window"));
    EXPECT_LT(text.find("teardown: UI dispatch window"), text.find("teardown: pending private messages"));

    bool lateRan = false;
    bool accepted = true;
    std::thread([&] { accepted = ui_.RunOnUi([&] { lateRan = true; }); }).join();
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ui_.IsOnUiThread());
    EXPECT_TRUE(Pump()) << "WM_QUIT ends the loop";
    EXPECT_FALSE(lateRan);
    EXPECT_FALSE(frame_->PostScheduledTask({"late", "", "", ""}));
    EXPECT_EQ(payloads.scheduleTasks.Size(), 0u);
}

TEST_F(MainFrameTest, CloseRunsOnceHidesOwnWindowsAndDestroysTheMainWindow) {
    HWND window = CreateFrame();
    HWND visible = CreateWindowExW(0, L"STATIC", L"own window", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(visible, nullptr);
    ASSERT_TRUE(IsWindowVisible(visible));
    // A close request that arrives while closing (here from inside the close sequence) does nothing.
    recording_.onSchedulesShutdown = [window] { SendMessageW(window, WM_CLOSE, 0, 0); };
    frame_->PostScheduledTask({"pending", "", "", ""});

    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(frame_->IsClosing());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(visible));
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "schedules shutdown"), 2) << "close and teardown, once each";
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "run task pending"), 0) << "drained unrun";
    EXPECT_EQ(frame_->Payloads().scheduleTasks.Size(), 0u);
    DestroyWindow(visible);
}

TEST_F(MainFrameTest, TheSessionsEndStopsEverythingBeforeTheSystemEndsTheProcess) {
    HWND window = CreateFrame();
    frame_->SetSessionEndStep([this](const StopDeadline&) { Record("process stop order"); });
    // Limits a loaded test machine keeps to (the watchdog would end the test program).
    frame_->SetSessionEndLimits(std::chrono::minutes(5), std::chrono::minutes(10));

    // Asked whether the session may end: yes, and nothing stops yet.
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    // The session goes on after all (another program refused).
    SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(frame_->IsClosing());

    // It ends: the process is ended after this message without a WM_DESTROY of its own, so the teardown
    // (the settings draft saved, statistics saved, windows handed back) and the stop order run within it.
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(IsWindow(window));
    const std::vector<std::string> expected{
        "schedules shutdown", "lua stop",           "settings destroy",  "sharing stop",
        "hooks stop",         "schedules shutdown", "stats stop",        "owned frames destroy",
        "tray destroy",       "hub destroy",        "process stop order"};
    EXPECT_EQ(calls_, expected);
}

TEST_F(MainFrameTest, TheSessionsEndSkipsWhatCannotStartInTimeAndLogsIt) {
    HWND window = CreateFrame();
    bool deadlinePassed = false;
    frame_->SetSessionEndStep([&](const StopDeadline& deadline) {
        deadlinePassed = deadline.now() >= deadline.at;
        Record("process stop order");
    });
    // No time for any step: the teardown's steps are skipped and named, the window still goes.
    frame_->SetSessionEndLimits(std::chrono::milliseconds(0), std::chrono::minutes(10));
    testing_support::StartupLogCapture log;
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(calls_, (std::vector<std::string>{"schedules shutdown", "process stop order"}));
    EXPECT_TRUE(deadlinePassed) << "the process's stop order is handed the same limit";
    EXPECT_TRUE(log.Contains("teardown: settings window skipped: no time left"));
    EXPECT_TRUE(log.Contains("teardown: input hooks skipped: no time left"));
}

}  // namespace
}  // namespace quorv
