#include "overlays/gesture/gesture_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "input/gestures/gesture_match.h"
#include "input/hooks/hook_messages.h"
#include "lumo/platform/win32_window.h"
#include "overlays/gesture/gesture_surface.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/ui_dispatch_window_win.h"
#include "app/util/startup_log_capture.h"

namespace quorv {
namespace {

struct RecordingHost : GestureActionHost {
    std::vector<std::string> scripts;
    std::vector<ActionContext> contexts;
    std::vector<nlohmann::json> messages;
    int settingsShown = 0;
    void RunAction(const std::string& script, const ActionContext& context) override {
        scripts.push_back(script);
        contexts.push_back(context);
    }
    void ShowSettings() override { ++settingsShown; }
    void PostSettingsMessage(const nlohmann::json& message) override { messages.push_back(message); }
    void ShowTip(const std::string& text, int, const std::string&) override { tips.push_back(text); }
    std::vector<std::string> tips;
};

// The fallback texts, with the keys asked for counted.
struct CountingTexts : Translator {
    std::string Translate(const std::string& key, const std::string& fallback) const override {
        ++asked[key];
        return FallbackTexts().Translate(key, fallback);
    }
    mutable std::map<std::string, int> asked;
};

base::ManualSteadyClock gestureClock{1'000'000 * base::kNanosecondsPerMs};

nlohmann::json TestConfig(int stationaryMs, bool addMode) {
    return {{"gesture",
             {{"enabled", true}, {"stationary_timeout", stationaryMs}, {"add_mode", addMode}, {"start_distance", 10}}},
            {"gesture_list", {{{"shape", "RIGHT"}, {"path", "0,0 100,0"}}}},
            {"actions", {{{"group", "test"}, {"name", "marker"}, {"script", "return 'right'"}}}},
            {"match_global", {{{"action", "marker"}, {"enabled", true}, {"shape", "RIGHT"}}}},
            {"global", {{"ignore_fullscreen", false}}}};
}

struct GestureFrameFixture : ::testing::Test {
    ToolkitApplication toolkit;     // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;  // the main window's part: posted calls run from the pump
    ConfigManager store;
    GestureMatch rules;
    RecordingHost host;
    CountingTexts texts;
    GestureController frame{store, rules, host, texts, dispatch.ui(), toolkit, gestureClock};

    void SetUp() override {
        Configure(0, false);
        ASSERT_NE(frame.Window().ensureWindow(), nullptr);
    }
    void TearDown() override {
        if (frame.Window().IsWindow()) {
            frame.Window().DestroyWindow();
        }
        PumpMessages();
    }
    void Configure(int stationaryMs, bool addMode) {
        const nlohmann::json config = TestConfig(stationaryMs, addMode);
        store.Set("", config);
        rules.ReloadFrom(config);
    }
    // The posted call the hub's phase becomes, run at once.
    void Phase(GesturePhase phase, int x, int y) { frame.OnGesturePhase(phase, ScreenPoint{x, y}); }
    // A stroke to the right, 20 px per step, 20 ms apart on the frame's clock.
    void DrawRight(int x, int y, int steps) {
        Phase(GesturePhase::Begin, x, y);
        for (int i = 1; i <= steps; ++i) {
            gestureClock.AdvanceMs(20);
            Phase(GesturePhase::Move, x + 20 * i, y);
        }
    }
};

// A top-level window under the stroke's start. While `g_refuse` names it, a CBT hook refuses its
// activation, as Windows' foreground lock refuses a flow that a low-level hook started.
HWND g_refuse = nullptr;
LRESULT CALLBACK RefuseActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_refuse != nullptr && reinterpret_cast<HWND>(wParam) == g_refuse)
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeTargetWindow(const wchar_t* title, int x, int y) {
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &TargetProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuorvGestureTarget";
        return RegisterClassW(&windowClass);
    }();
    if (atom == 0)
        return nullptr;
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"QuorvGestureTarget", title, WS_POPUP | WS_VISIBLE, x, y, 300, 200,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PumpMessages();
    return window;
}

TEST_F(GestureFrameFixture, AStrokeShowsThePopupAndItsReleaseRunsTheBoundScript) {
    // The stroke is drawn over a window, as a user draws it: its action runs once that window is in front.
    HWND target = MakeTargetWindow(L"target", 50, 250);
    ASSERT_NE(target, nullptr);
    testing_support::StartupLogCapture log;
    DrawRight(100, 300, 8);
    EXPECT_TRUE(frame.OverlayShown());
    lumo::Win32Window* popup = frame.Popup().Window();
    if (popup == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(popup->nativeHandle())));
    Phase(GesturePhase::End, 270, 302);
    EXPECT_FALSE(frame.OverlayShown());
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(popup->nativeHandle())));
    // What the trail's window presented is logged as it hides (the first frame at least).
    const std::regex hidden(R"(\[GestureFrame\] overlay hidden: popup \d+x\d+ at -?\d+,-?\d+; presents: [1-9]\d* over)");
    EXPECT_TRUE(std::regex_search(log.Text(), hidden)) << log.Text();
    ASSERT_EQ(host.scripts, std::vector<std::string>{"return 'right'"});
    const ActionContext& context = host.contexts[0];
    EXPECT_EQ(context.pointerStart, (ScreenPoint{100, 300}));
    EXPECT_EQ(context.pointerEnd, (ScreenPoint{270, 302}));
    EXPECT_EQ(context.selectionRect, (ScreenRect{100, 300, 270, 302})) << "the region covers the release point";
    DestroyWindow(target);
    PumpMessages();
}

// Every refresh of a long stroke recognises the shape again; its text is looked up when the shape changes,
// not at every refresh.
TEST_F(GestureFrameFixture, TheShapesTextIsLookedUpWhenTheShapeChanges) {
    DrawRight(100, 300, 30);
    ASSERT_TRUE(frame.OverlayShown());
    ASSERT_EQ(frame.Stroke().RecognisedCount(), frame.Stroke().Trail().size());
    EXPECT_LE(texts.asked["gesture.RIGHT"], 2) << "once when recognised, once for the card";
    EXPECT_GE(texts.asked["gesture.RIGHT"], 1);
    Phase(GesturePhase::WheelGestureRan, 700, 302);
}

TEST_F(GestureFrameFixture, AWheelGestureTakeoverRunsNothing) {
    DrawRight(100, 300, 8);
    Phase(GesturePhase::WheelGestureRan, 260, 300);
    EXPECT_FALSE(frame.OverlayShown());
    EXPECT_TRUE(host.scripts.empty());
    Phase(GesturePhase::End, 260, 300);
    EXPECT_TRUE(host.scripts.empty()) << "no end phase follows a wheel gesture, and a stray one does nothing";
}

TEST_F(GestureFrameFixture, HoldingStillCancelsTheStroke) {
    Configure(1000, false);
    DrawRight(100, 300, 8);
    ASSERT_TRUE(frame.OverlayShown());
    gestureClock.AdvanceMs(1000);  // a second without a stored point when the stationary timer next looks
    const DWORD deadline = GetTickCount() + 5000;
    while (frame.Stroke().Active() && GetTickCount() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpMessages();
    }
    EXPECT_FALSE(frame.Stroke().Active()) << "the stationary timer ended the stroke";
    Phase(GesturePhase::End, 260, 300);
    EXPECT_TRUE(host.scripts.empty());
}

TEST_F(GestureFrameFixture, AnUnknownStrokeInAddModeOffersItsPath) {
    Configure(0, true);
    Phase(GesturePhase::Begin, 400, 300);
    for (int i = 1; i <= 8; ++i) {
        gestureClock.AdvanceMs(20);
        Phase(GesturePhase::Move, 400, 300 - 20 * i);  // up: not a known shape here
    }
    Phase(GesturePhase::End, 400, 140);
    EXPECT_TRUE(host.scripts.empty());
    EXPECT_EQ(host.settingsShown, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0]["type"], "navigate");
    EXPECT_EQ(host.messages[0]["page"], "gesture_list");
    EXPECT_EQ(host.messages[0]["path"].get<std::string>().substr(0, 8), "0,100 0,");
}

// The release runs what the card showed: the trail recognised at the last refresh is not matched again, so
// rules that changed since (here "RIGHT" now drawn downwards) do not undo the shown result. A point that
// came after the last refresh is recognised at the release, against the rules of that moment.
TEST_F(GestureFrameFixture, TheReleaseRecognisesOnlyPointsTheCardHasNotShown) {
    struct Case {
        const char* name;
        bool pointAfterTheLastRefresh;
        bool runs;
    };
    for (const Case c : {Case{"nothing new since the card", false, true}, Case{"a later point", true, false}}) {
        Configure(0, false);
        host.scripts.clear();
        HWND target = MakeTargetWindow(L"target", 50, 250);
        ASSERT_NE(target, nullptr) << c.name;
        DrawRight(100, 300, 8);
        ASSERT_TRUE(frame.OverlayShown()) << c.name;
        ASSERT_EQ(frame.Stroke().RecognisedCount(), frame.Stroke().Trail().size()) << c.name;
        nlohmann::json downwards = TestConfig(0, false);
        downwards["gesture_list"][0]["path"] = "0,0 0,100";
        rules.ReloadFrom(downwards);
        if (c.pointAfterTheLastRefresh) {
            Phase(GesturePhase::Move, 280, 300);  // same clock time: stored, not refreshed
            ASSERT_LT(frame.Stroke().RecognisedCount(), frame.Stroke().Trail().size()) << c.name;
        }
        Phase(GesturePhase::End, 280, 302);
        EXPECT_EQ(host.scripts.size(), c.runs ? 1u : 0u) << c.name;
        DestroyWindow(target);
        PumpMessages();
    }
}

TEST_F(GestureFrameFixture, TheActionRunsOnlyWhenItsWindowCameToTheFront) {
    struct Case {
        const char* name;
        bool refused;
        bool runs;
    };
    for (const Case c : {Case{"ordinary window", false, true}, Case{"activation refused", true, false}}) {
        HWND other = MakeTargetWindow(L"other", 700, 500);
        HWND target = MakeTargetWindow(L"target", 50, 250);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(target, nullptr);
        SetForegroundWindow(other);
        ASSERT_EQ(GetForegroundWindow(), other) << c.name;
        g_refuse = c.refused ? target : nullptr;
        HHOOK hook = SetWindowsHookExW(WH_CBT, &RefuseActivation, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        host.scripts.clear();

        DrawRight(100, 300, 8);
        Phase(GesturePhase::End, 270, 302);
        UnhookWindowsHookEx(hook);
        g_refuse = nullptr;

        EXPECT_EQ(host.scripts.size(), c.runs ? 1u : 0u) << c.name;
        EXPECT_EQ(GetForegroundWindow(), c.runs ? target : other) << c.name;
        DestroyWindow(target);
        DestroyWindow(other);
        PumpMessages();
    }
}

// The trail and the card are two lumo windows of one host: when the host goes mid-stroke (a failure on a
// render thread closes it), both go with the stroke, and the next stroke makes them again.
TEST_F(GestureFrameFixture, TheHostClosedMidStrokeTakesBothLumoWindowsAndTheStroke) {
    DrawRight(100, 300, 8);
    ASSERT_TRUE(frame.OverlayShown());
    if (frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    HWND trail = frame.Window().lumoHandle(GestureController::kTrailWindow);
    HWND card = frame.Window().lumoHandle(GestureController::kCardWindow);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(trail, card);
    EXPECT_TRUE(IsWindowVisible(trail));
    EXPECT_TRUE(IsWindowVisible(card)) << "the card shows the live result above the trail";

    PostMessageW(frame.Window().Handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !frame.Window().IsWindow(); }));
    EXPECT_FALSE(frame.Stroke().Active());
    EXPECT_FALSE(frame.OverlayShown());
    EXPECT_EQ(frame.Surface(), nullptr);
    EXPECT_EQ(frame.Popup().Window(), nullptr);
    EXPECT_EQ(frame.CardPopup().Window(), nullptr);
    EXPECT_FALSE(IsWindow(trail));
    EXPECT_FALSE(IsWindow(card));

    ASSERT_NE(frame.Window().ensureWindow(), nullptr);
    DrawRight(100, 300, 8);
    EXPECT_TRUE(frame.OverlayShown());
    EXPECT_NE(frame.Popup().Window(), nullptr);
    EXPECT_NE(frame.CardPopup().Window(), nullptr);
    Phase(GesturePhase::WheelGestureRan, 260, 300);
    EXPECT_FALSE(frame.OverlayShown());
}

// The gesture overlay's owner, connected to a hub as the program connects it.
struct GestureFeatureFixture : ::testing::Test {
    TestUiDispatchWindow dispatch;
    ConfigManager store;
    GestureMatch rules;
    RecordingHost host;
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    GestureFeature gesture{store, rules, host, FallbackTexts(), dispatch.ui(), toolkit};
    CInteractionFrame hub{store};

    void SetUp() override {
        hub.Connect({.gesture = &gesture});
        ASSERT_TRUE(hub.Create());
    }
    void TearDown() override {
        gesture.DestroyWindow();
        hub.DestroyWindows();
        PumpMessages();
    }
    HWND Window() const {
        return gesture.controller.Window().IsWindow() ? gesture.controller.Window().Handle() : nullptr;
    }
    void HookPhase(GesturePhase phase, int x, int y) {
        SendMessageW(hub.Handle(), kHookMsgGesturePhase, static_cast<WPARAM>(phase),
                     static_cast<LPARAM>(PackPoint(x, y)));
    }
};

TEST_F(GestureFeatureFixture, GesturesOffThenOnRecreatesTheWindow) {
    store.Set("", {{"gesture", {{"enabled", true}}}});
    gesture.ApplySettings();
    HWND first = Window();
    ASSERT_NE(first, nullptr);
    store.Set("gesture.enabled", false);
    gesture.ApplySettings();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(Window(), nullptr);
    store.Set("gesture.enabled", true);
    gesture.ApplySettings();
    EXPECT_NE(Window(), nullptr);
}

// The hub's phases reach the controller as posted calls, and a settings change reaches a showing overlay
// as one too: the new look is read once the UI thread's loop runs it, not while the settings are applied.
TEST_F(GestureFeatureFixture, PhasesAndChangedSettingsReachAShowingOverlayThroughPostedCalls) {
    const nlohmann::json config = TestConfig(0, false);
    store.Set("", config);
    rules.ReloadFrom(config);
    gesture.ApplySettings();
    ASSERT_NE(Window(), nullptr);
    HookPhase(GesturePhase::Begin, 100, 300);
    HookPhase(GesturePhase::Move, 160, 300);
    EXPECT_FALSE(gesture.controller.Stroke().Active()) << "the hub goes on before the phase runs";
    ASSERT_TRUE(PumpUntil([&] { return gesture.controller.OverlayShown(); }));
    EXPECT_EQ(gesture.controller.Stroke().StartPoint(), (ScreenPoint{100, 300}));
    ASSERT_EQ(gesture.controller.Settings().width, 4.0f);

    store.Set("gesture.width", 9);
    gesture.ApplySettings();
    EXPECT_EQ(gesture.controller.Settings().width, 4.0f) << "the settings change goes on at once";
    EXPECT_TRUE(PumpUntil([&] { return gesture.controller.Settings().width == 9.0f; }));
    EXPECT_TRUE(gesture.controller.OverlayShown());
}

TEST_F(GestureFeatureFixture, AClosedGestureWindowComesBackAtTheNextPhase) {
    store.Set("", {{"gesture", {{"enabled", true}}}});
    gesture.ApplySettings();
    HWND first = Window();
    ASSERT_NE(first, nullptr);
    PostMessageW(first, WM_CLOSE, 0, 0);  // what a failing render-thread task asks for
    PumpMessages();
    EXPECT_FALSE(IsWindow(first));
    HookPhase(GesturePhase::Begin, 10, 10);
    EXPECT_NE(Window(), nullptr) << "the next gesture phase makes the window again";
    EXPECT_TRUE(PumpUntil([&] { return gesture.controller.Stroke().Active(); })) << "and the phase reaches it";
}

}  // namespace
}  // namespace quorv
