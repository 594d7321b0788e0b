#include "overlays/host/feature_window_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/util/startup_log_capture.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/ui_dispatch_window_win.h"

namespace quorv {
namespace {

// A feature as small as one gets: it records what reaches it.
class ProbeController final : public FeatureController {
public:
    ProbeController(bool destroyOnFailure, UiPoster& ui, ToolkitApplication& toolkit, std::size_t lumoWindows = 1)
        : lumoWindowCount(lumoWindows), window(Options(destroyOnFailure, lumoWindows), *this, ui, toolkit) {}
    ~ProbeController() override {
        if (window.IsWindow()) {
            window.DestroyWindow();
        }
    }

    void OnPoint(int x, int y) {
        points.push_back({x, y});
        threads.push_back(GetCurrentThreadId());
    }
    void OnFailure() { throw std::runtime_error("the probe broke"); }
    // WM_APP + 1 is answered with 7, WM_APP + 2 throws; anything else is left to the default procedure.
    bool OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        messages.push_back(message);
        if (message == WM_APP + 2) {
            throw std::runtime_error("the notice broke");
        }
        if (message != WM_APP + 1) {
            return false;
        }
        result = 7;
        return true;
    }
    // closeAnswer: taken (true) or left to the host (false); nothing: the request throws.
    bool OnCloseRequest() override {
        ++closeRequests;
        if (!closeAnswer) {
            throw std::runtime_error("the close broke");
        }
        return *closeAnswer;
    }
    void OnWindowGone() override {
        ++gone;
        lumoWindowLeftAtRelease = window.lumoWindow() != nullptr;
        renderThreadRanAtRelease = lumoWindowLeftAtRelease && window.lumoWindow()->isRenderThreadRunning();
        lumoWindowsAtRelease.clear();
        for (std::size_t i = 0; i < lumoWindowCount; ++i) {
            const lumo::Win32Window* held = window.lumoWindow(i);
            lumoWindowsAtRelease.push_back(held == nullptr                 ? "none"
                                           : held->isRenderThreadRunning() ? "rendering"
                                                                           : "stopped");
        }
    }

    static FeatureWindowOptions Options(bool destroyOnFailure, std::size_t lumoWindows) {
        FeatureWindowOptions options{"Probe", L"Quorv_TestFeatureHost", destroyOnFailure};
        options.lumoWindows = lumoWindows;
        return options;
    }

    std::size_t lumoWindowCount;
    FeatureWindow<ProbeController> window;
    std::vector<POINT> points;
    std::vector<DWORD> threads;
    std::vector<UINT> messages;
    int gone = 0;
    int closeRequests = 0;
    std::optional<bool> closeAnswer = false;
    bool lumoWindowLeftAtRelease = false;
    bool renderThreadRanAtRelease = true;
    std::vector<std::string> lumoWindowsAtRelease;
};

TEST(FeatureWindow, ATypedCallFromAnotherThreadRunsOnTheUiThread) {
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    ProbeController probe{true, dispatch.ui(), toolkit};
    ASSERT_NE(probe.window.ensureWindow(), nullptr);
    std::thread hook([&] { EXPECT_TRUE(probe.window.post(&ProbeController::OnPoint, 12, 34)); });
    hook.join();
    ASSERT_TRUE(PumpUntil([&] { return !probe.points.empty(); }));
    EXPECT_EQ(probe.points[0].x, 12);
    EXPECT_EQ(probe.points[0].y, 34);
    EXPECT_EQ(probe.threads[0], GetCurrentThreadId());
    EXPECT_EQ(probe.window.pendingCalls(), 0u);
}

TEST(FeatureWindow, AFailureIsLoggedWithTheFeatureNameAndTheWindowSurvivesOrGoesAsChosen) {
    for (bool destroyOnFailure : {false, true}) {
        SCOPED_TRACE(destroyOnFailure ? "destroyed on failure" : "survives failures");
        testing_support::StartupLogCapture log;
        ToolkitApplication toolkit;  // makes the windows' lumo windows
        TestUiDispatchWindow dispatch;
        ProbeController probe{destroyOnFailure, dispatch.ui(), toolkit};
        ASSERT_NE(probe.window.ensureWindow(), nullptr);
        ASSERT_TRUE(probe.window.post(&ProbeController::OnFailure));
        ASSERT_TRUE(PumpUntil([&] { return log.Contains("[Probe] posted call failed: the probe broke"); }))
            << log.Text();
        EXPECT_EQ(probe.window.IsWindow(), !destroyOnFailure);
        if (destroyOnFailure) {
            EXPECT_FALSE(probe.window.startTimer("tick", 1, [] {})) << "no timer without a window";
            continue;
        }
        ASSERT_TRUE(probe.window.startTimer("tick", 1, [] { throw std::runtime_error("the tick broke"); }));
        ASSERT_TRUE(PumpUntil([&] { return log.Contains("[Probe] timer failed: the tick broke"); })) << log.Text();
        EXPECT_TRUE(probe.window.IsWindow());
        probe.window.post(&ProbeController::OnPoint, 1, 2);
        EXPECT_TRUE(PumpUntil([&] { return probe.points.size() == 1; })) << "later calls still arrive";
    }
}

TEST(FeatureWindow, MessagesTheHostLeavesReachTheControllerUnderTheGuard) {
    for (bool destroyOnFailure : {false, true}) {
        SCOPED_TRACE(destroyOnFailure ? "destroyed on failure" : "survives failures");
        testing_support::StartupLogCapture log;
        ToolkitApplication toolkit;  // makes the windows' lumo windows
        TestUiDispatchWindow dispatch;
        ProbeController probe{destroyOnFailure, dispatch.ui(), toolkit};
        HWND window = probe.window.ensureWindow();
        ASSERT_NE(window, nullptr);
        probe.messages.clear();
        EXPECT_EQ(SendMessageW(window, WM_APP + 1, 0, 0), 7);
        EXPECT_EQ(probe.messages, std::vector<UINT>{WM_APP + 1});
        probe.messages.clear();
        SendMessageW(window, WM_TIMER, 99, 0);
        EXPECT_TRUE(probe.messages.empty()) << "the host's own messages stay the host's";
        SendMessageW(window, WM_APP + 2, 0, 0);
        EXPECT_TRUE(log.Contains("[Probe] message handling failed: the notice broke")) << log.Text();
        EXPECT_EQ(probe.window.IsWindow(), !destroyOnFailure);
    }
}

TEST(FeatureWindow, ACloseRequestGoesToTheControllerWhichMayKeepTheWindow) {
    struct Case {
        std::optional<bool> answer;
        bool destroyOnFailure;
        bool windowLeft;
    };
    const Case cases[] = {
        {false, true, false},        // left to the host: destroyed
        {true, true, true},          // taken: the controller keeps it
        {std::nullopt, false, true}, // failed, survives failures
        {std::nullopt, true, false}, // failed, destroyed on failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "answer " << (c.answer ? (*c.answer ? "taken" : "left") : "throws")
                                        << ", destroyOnFailure " << c.destroyOnFailure);
        testing_support::StartupLogCapture log;
        ToolkitApplication toolkit;  // makes the windows' lumo windows
        TestUiDispatchWindow dispatch;
        ProbeController probe{c.destroyOnFailure, dispatch.ui(), toolkit};
        probe.closeAnswer = c.answer;
        HWND window = probe.window.ensureWindow();
        ASSERT_NE(window, nullptr);
        SendMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(probe.closeRequests, 1);
        EXPECT_EQ(probe.window.IsWindow(), c.windowLeft);
        EXPECT_EQ(probe.gone, c.windowLeft ? 0 : 1);
        EXPECT_EQ(log.Contains("[Probe] close request failed: the close broke"), !c.answer.has_value()) << log.Text();
    }
}

TEST(FeatureWindow, TeardownStopsTimersDropsPendingCallsAndReleasesTheContentBeforeTheLumoWindow) {
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    ProbeController probe{true, dispatch.ui(), toolkit};
    ASSERT_NE(probe.window.ensureWindow(), nullptr);
    bool lumo = true;
    try {
        probe.window.popup().Create(probe.window.Handle(), WindowRole::FindMouse, true, 60);
        probe.window.lumoWindow()->startRenderThread();
    } catch (const std::exception&) {
        lumo = false;  // no toolkit popup on this machine: the rest still holds
    }
    int ticks = 0;
    ASSERT_TRUE(probe.window.startTimer("tick", 1, [&] { ++ticks; }));
    probe.window.post(&ProbeController::OnPoint, 5, 6);
    probe.window.post(&ProbeController::OnPoint, 7, 8);
    EXPECT_EQ(probe.window.pendingCalls(), 2u);

    probe.window.DestroyWindow();
    EXPECT_EQ(probe.gone, 1);
    EXPECT_FALSE(probe.window.timerRunning("tick"));
    EXPECT_EQ(probe.window.pendingCalls(), 0u);
    EXPECT_EQ(probe.window.lumoWindow(), nullptr);
    if (lumo) {
        EXPECT_TRUE(probe.lumoWindowLeftAtRelease) << "the content goes before the lumo window";
        EXPECT_FALSE(probe.renderThreadRanAtRelease) << "the render thread stops first";
    }
    PumpPastTimer(50);
    EXPECT_TRUE(probe.points.empty()) << "the calls posted before the teardown were dropped";
    EXPECT_EQ(ticks, 0) << "the timer was stopped";

    ASSERT_NE(probe.window.ensureWindow(), nullptr) << "the host comes again on its next use";
    probe.window.post(&ProbeController::OnPoint, 9, 10);
    ASSERT_TRUE(PumpUntil([&] { return probe.points.size() == 1; }));
    EXPECT_EQ(probe.points[0].x, 9);
}

TEST(FeatureWindow, ARenderTaskFailureIsLoggedAndClosesTheWindow) {
    testing_support::StartupLogCapture log;
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    ProbeController probe{true, dispatch.ui(), toolkit};
    ASSERT_NE(probe.window.ensureWindow(), nullptr);
    try {
        probe.window.popup().Create(probe.window.Handle(), WindowRole::FindMouse, true, 60);
    } catch (const std::exception&) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    probe.window.lumoWindow()->startRenderThread();
    ASSERT_TRUE(probe.window.postToRender("update", [] { throw std::runtime_error("no surface"); }));
    ASSERT_TRUE(PumpUntil([&] { return !probe.window.IsWindow(); }));
    EXPECT_TRUE(log.Contains("[Probe] update failed: no surface")) << log.Text();
    EXPECT_EQ(probe.gone, 1);
}

// A feature may draw on two lumo windows (a small one that changes every frame beside one that changes
// seldom): a failure on either render thread closes the host, and the teardown stops both render threads
// before the content goes, then destroys both.
TEST(FeatureWindow, ASecondLumoWindowRendersUnderTheGuardAndGoesWithTheFirst) {
    for (const std::size_t failing : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(failing == 0 ? "the first fails" : "the second fails");
        testing_support::StartupLogCapture log;
        ToolkitApplication toolkit;  // makes the windows' lumo windows
        TestUiDispatchWindow dispatch;
        ProbeController probe{true, dispatch.ui(), toolkit, 2};
        ASSERT_NE(probe.window.ensureWindow(), nullptr);
        try {
            for (std::size_t i = 0; i < 2; ++i) {
                probe.window.popup(i).Create(probe.window.Handle(), WindowRole::GestureOverlay, true, 60);
                probe.window.lumoWindow(i)->startRenderThread();
            }
        } catch (const std::exception&) {
            GTEST_SKIP() << "no toolkit popup here";
        }
        ASSERT_NE(probe.window.lumoHandle(0), probe.window.lumoHandle(1));
        std::atomic<DWORD> renderThread{0};
        const std::size_t other = 1 - failing;
        ASSERT_TRUE(probe.window.postToRender(other, "probe", [&] { renderThread = GetCurrentThreadId(); }));
        ASSERT_TRUE(PumpUntil([&] { return renderThread.load() != 0; }));
        EXPECT_NE(renderThread.load(), GetCurrentThreadId()) << "the task ran on that window's render thread";

        ASSERT_TRUE(probe.window.postToRender(failing, "update", [] { throw std::runtime_error("no surface"); }));
        ASSERT_TRUE(PumpUntil([&] { return !probe.window.IsWindow(); }));
        EXPECT_TRUE(log.Contains("[Probe] update failed: no surface")) << log.Text();
        EXPECT_EQ(probe.gone, 1);
        EXPECT_EQ(probe.lumoWindowsAtRelease, (std::vector<std::string>{"stopped", "stopped"}))
            << "both render threads stop before the content goes, both windows after";
        EXPECT_EQ(probe.window.lumoWindow(0), nullptr);
        EXPECT_EQ(probe.window.lumoWindow(1), nullptr);
        EXPECT_FALSE(probe.window.postToRender(1, "update", [] {})) << "no lumo window, no render task";
    }
}

// The lumo windows of a host are made by the toolkit application it was handed: the windows of every host
// handed one application share its frames and its context menus (one open at a time across them), and
// another application's windows do not. An application is made at its first window, not before.
TEST(FeatureWindow, TheLumoWindowsBelongToTheToolkitApplicationTheHostWasHanded) {
    ToolkitApplication shared;
    ToolkitApplication apart;
    TestUiDispatchWindow dispatch;
    ProbeController twoWindows{true, dispatch.ui(), shared, 2};
    ProbeController oneWindow{true, dispatch.ui(), shared};
    ProbeController elsewhere{true, dispatch.ui(), apart};
    for (ProbeController* probe : {&twoWindows, &oneWindow, &elsewhere}) {
        ASSERT_NE(probe->window.ensureWindow(), nullptr);
    }
    EXPECT_EQ(shared.Application(), nullptr) << "no application before the first window";
    EXPECT_EQ(apart.Application(), nullptr);
    try {
        for (ProbeController* probe : {&twoWindows, &oneWindow, &elsewhere}) {
            for (std::size_t i = 0; i < probe->lumoWindowCount; ++i) {
                probe->window.popup(i).Create(probe->window.Handle(), WindowRole::GestureOverlay, true, 60);
            }
        }
    } catch (const std::exception&) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    ASSERT_NE(shared.Application(), nullptr);
    ASSERT_NE(apart.Application(), nullptr);
    EXPECT_NE(shared.Application(), apart.Application());
    EXPECT_EQ(twoWindows.window.lumoWindow(0)->options.application, shared.Application());
    EXPECT_EQ(twoWindows.window.lumoWindow(1)->options.application, shared.Application());
    EXPECT_EQ(oneWindow.window.lumoWindow()->options.application, shared.Application());
    EXPECT_EQ(oneWindow.window.lumoWindow()->options.frameRequests,
              twoWindows.window.lumoWindow()->options.frameRequests)
        << "the windows of one application share its frame requests";
    EXPECT_EQ(elsewhere.window.lumoWindow()->options.application, apart.Application());
    EXPECT_NE(elsewhere.window.lumoWindow()->options.frameRequests,
              twoWindows.window.lumoWindow()->options.frameRequests);
}

}  // namespace
}  // namespace quorv
