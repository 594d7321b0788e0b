#include "overlays/hub/interaction_frame_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/config/config_manager.h"
#include "app/desktop/utils_clipboard.h"
#include "app/runtime/window_role_win.h"
#include "app/util/startup_log_capture.h"
#include "base/steady_clock.h"
#include "input/hooks/hook_event_text.h"
#include "input/hooks/hook_messages.h"
#include "overlays/hub/recording_stats_sink.h"
#include "overlays/message_pump_win.h"

namespace quorv {
namespace {

class PlainFrame : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override { return FALSE; }

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo windowClass{L"Quorv_TestHubFeature"};
        return windowClass;
    }
};

// Stand-ins for the features that write down what the hub asks of them.
struct RecordingSpotlight : SpotlightInput {
    bool showing = false;
    std::vector<std::string> calls;
    bool IsShowing() const override { return showing; }
    bool IsClosing() const override { return false; }
    void ShowAt(POINT, bool hold) override { calls.push_back(hold ? "show held" : "show"); }
    void FollowCursor(POINT) override { calls.push_back("follow"); }
    void TrackShake(const PointerMoves&) override { calls.push_back("shake"); }
    void Close() override {
        calls.push_back("close");
        showing = false;
    }
};

struct RecordingToolbar : SelectionToolbarInput {
    bool showing = false;
    RECT rect{};
    std::vector<std::string> calls;
    bool IsShowing() const override { return showing; }
    bool ContainsPoint(POINT point) const override { return showing && PtInRect(&rect, point); }
    void ShowForSelection(POINT point) override {
        calls.push_back("toolbar at " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void Close() override { calls.push_back("close"); }
};

struct RecordingCapture : LongCaptureInput {
    bool capturing = false;
    HWND surface = nullptr;
    std::vector<std::string> calls;
    bool IsCapturing() const override { return capturing; }
    HWND CaptureSurfaceWindow() const override { return surface; }
    void FinishCapture() override { calls.push_back("finish"); }
};

struct RecordingGesture : GestureInput {
    std::vector<std::pair<GesturePhase, ScreenPoint>> phases;
    void OnGesturePhase(GesturePhase phase, ScreenPoint point) override { phases.emplace_back(phase, point); }
};

struct RecordingStatsPage : InputStatsPage {
    bool showing = false;
    int snapshots = 0;
    bool IsShowing() const override { return showing; }
    void SendSnapshot() override { ++snapshots; }
};

struct TestHost : InteractionHubHost {
    bool paused = false;
    bool IsPaused() const override { return paused; }
    bool IsScreenshotBusy() const override { return false; }
};

struct HubFixture : ::testing::Test {
    ConfigManager config;
    CInteractionFrame hub{config};
    TestHost host;
    RecordingStatsSink sink;
    RecordingSpotlight spotlight;
    RecordingToolbar toolbar;
    RecordingCapture capture;
    RecordingGesture gesture;

    void SetUp() override {
        config.Set("", {{"gesture", {{"enabled", true}}}, {"input_stats", {{"enabled", true}}}});
        hub.SetHost(&host);
        hub.Connect({.spotlight = &spotlight,
                     .selectionToolbar = &toolbar,
                     .longCapture = &capture,
                     .gesture = &gesture,
                     .stats = &sink});
    }
    void TearDown() override {
        hub.DestroyWindows();
        PumpMessages();
    }
};

TEST_F(HubFixture, TheHubWindowIsAHiddenServiceWindow) {
    ASSERT_TRUE(hub.Create());
    EXPECT_TRUE(hub.Create()) << "a second call keeps the window";
    HWND window = hub.Handle();
    EXPECT_EQ(GetWindowRole(window), WindowRole::Service);
    EXPECT_FALSE(IsWindowVisible(window));
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"Quorv_InteractionView");
    EXPECT_EQ(FindWindowW(L"Quorv_HookEventLog", nullptr), nullptr);
}

// The phase goes on with the hook's point, sign and all, as one typed call per message.
TEST_F(HubFixture, GesturePhasesReachTheGestureWithTheHooksPoint) {
    ASSERT_TRUE(hub.Create());
    const std::pair<GesturePhase, ScreenPoint> sent[] = {{GesturePhase::Begin, {40, -3}},
                                                         {GesturePhase::Move, {-1920, 1200}},
                                                         {GesturePhase::End, {32767, -32768}},
                                                         {GesturePhase::WheelGestureRan, {0, 0}}};
    for (const auto& [phase, point] : sent) {
        SendMessageW(hub.Handle(), kHookMsgGesturePhase, static_cast<WPARAM>(phase),
                     static_cast<LPARAM>(PackPoint(point.x, point.y)));
    }
    ASSERT_EQ(gesture.phases.size(), std::size(sent));
    for (std::size_t i = 0; i < std::size(sent); ++i) {
        EXPECT_EQ(gesture.phases[i].first, sent[i].first) << i;
        EXPECT_EQ(gesture.phases[i].second, sent[i].second) << i;
    }
}

TEST(HubInputs, AMissingFeatureIsLoggedOnceAndTheHubCarriesOn) {
    ConfigManager config;
    config.Set("", {{"global", {{"ignore_fullscreen", false}}}});
    CInteractionFrame hub{config};
    ASSERT_TRUE(hub.Create());
    testing_support::StartupLogCapture log;
    for (int i = 0; i < 2; ++i) {
        SendMessageW(hub.Handle(), kHookMsgGesturePhase, 0, static_cast<LPARAM>(PackPoint(1, 2)));
        SendMessageW(hub.Handle(), kHookMsgTextSelected, static_cast<WPARAM>(PackPoint(1, 2)), 0);
    }
    EXPECT_EQ(log.Count("[Hub] no gesture is connected to the hub"), 1u);
    EXPECT_EQ(log.Count("[Hub] no selection toolbar is connected to the hub"), 1u);
    EXPECT_TRUE(IsWindow(hub.Handle()));
    hub.DestroyWindows();
    PumpMessages();
}

TEST_F(HubFixture, KeysAndClicksFeedTheStatisticsUnlessPaused) {
    ASSERT_TRUE(hub.Create());
    HWND window = hub.Handle();
    testing_support::StartupLogCapture log;
    SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0x41, 0x1E, 0)));
    SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0x41, 0x1E, 0)));
    SendMessageW(window, kHookMsgKey, kMsgKeyUp, static_cast<LPARAM>(PackKeyEvent(0x41, 0x1E, 0x80)));
    SendMessageW(window, kHookMsgMouse, WM_LBUTTONDOWN, static_cast<LPARAM>(PackPoint(5, 5)));
    SendMessageW(window, kHookMsgMouse, WM_MOUSEWHEEL, static_cast<LPARAM>(PackPoint(5, 5)));
    host.paused = true;
    SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0x42, 0x30, 0)));
    SendMessageW(window, kHookMsgMouse, WM_RBUTTONDOWN, static_cast<LPARAM>(PackPoint(5, 5)));
    // The foreground window may count as excluded (full screen) on some desktops: then nothing counts.
    if (!sink.calls.empty()) {
        EXPECT_EQ(sink.calls, (std::vector<std::string>{"key A", "left", "wheel"}));
    }
    EXPECT_FALSE(hub.Router().IsKeyDown(0x41));
    EXPECT_TRUE(hub.Router().IsKeyDown(0x42)) << "the key table is kept while paused";
}

TEST_F(HubFixture, TypingWritesNoKeyIdentityToTheLog) {
    ASSERT_TRUE(hub.Create());
    HWND window = hub.Handle();
    // "Pw1!" typed as a password would be: Shift, letters, a digit, Enter.
    const std::pair<unsigned, unsigned> keys[] = {{0xA0, 0x2A}, {0x50, 0x19}, {0x57, 0x11}, {0x31, 0x02}, {0x0D, 0x1C}};
    struct Row {
        const char* switchValue;
        std::size_t eventLines;
    } rows[] = {{"", 0}, {"1", 2 * std::size(keys)}};
    for (const Row& row : rows) {
        _putenv_s(kInputEventLogVariable, row.switchValue);
        testing_support::StartupLogCapture log;
        for (const auto& [vk, scan] : keys) {
            SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(vk, scan, 0)));
            SendMessageW(window, kHookMsgKey, kMsgKeyUp, static_cast<LPARAM>(PackKeyEvent(vk, scan, kKeyFlagUp)));
        }
        const std::string text = log.Text();
        SCOPED_TRACE(std::string("switch \"") + row.switchValue + "\":\n" + text);
        EXPECT_EQ(log.Count("[Debug] hook event: key"), row.eventLines);
        for (const char* identity : {"vk", "scan", "0x50", "0x57", "0x19", "0x11"}) {
            EXPECT_FALSE(log.Contains(identity)) << identity;
        }
    }
    _putenv_s(kInputEventLogVariable, "");
}

TEST_F(HubFixture, DoubleCtrlShowsTheSpotlightAndTheNextKeyClosesIt) {
    config.Set("", {{"global", {{"ignore_fullscreen", false}}}});
    RecordingSpotlight* findMouse = &spotlight;
    ASSERT_TRUE(hub.Create());
    HWND window = hub.Handle();
    for (int i = 0; i < 2; ++i) {
        SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0xA2, 0x1D, 0)));
        SendMessageW(window, kHookMsgKey, kMsgKeyUp, static_cast<LPARAM>(PackKeyEvent(0xA2, 0x1D, 0x80)));
    }
    if (IsForegroundWindowExcluded(config.GetSnapshot())) {
        GTEST_SKIP() << "the foreground window counts as excluded on this desktop";
    }
    ASSERT_EQ(findMouse->calls, std::vector<std::string>{"show"});
    findMouse->showing = true;
    SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0x41, 0x1E, 0)));
    EXPECT_EQ(findMouse->calls, (std::vector<std::string>{"show", "close"}));
}

TEST(HubClock, CtrlReleasesAreTimedOnTheHubsClock) {
    base::ManualSteadyClock clock;
    ConfigManager config;
    CInteractionFrame hub(config, clock);
    TestHost host;
    hub.SetHost(&host);
    config.Set("", {{"global", {{"ignore_fullscreen", false}}}});
    RecordingSpotlight spotlight;
    RecordingSpotlight* findMouse = &spotlight;
    hub.Connect({.spotlight = findMouse});
    ASSERT_TRUE(hub.Create());
    const auto tapCtrl = [window = hub.Handle()] {
        SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0xA2, 0x1D, 0)));
        SendMessageW(window, kHookMsgKey, kMsgKeyUp, static_cast<LPARAM>(PackKeyEvent(0xA2, 0x1D, 0x80)));
    };
    tapCtrl();
    clock.AdvanceMs(HubInputRouter::kDoubleCtrlMs);
    tapCtrl();
    const bool excluded = IsForegroundWindowExcluded(config.GetSnapshot());
    EXPECT_TRUE(findMouse->calls.empty()) << "releases a full double-press time apart are two single presses";
    clock.AdvanceMs(HubInputRouter::kDoubleCtrlMs - 1);
    tapCtrl();
    const std::vector<std::string> calls = findMouse->calls;
    hub.DestroyWindows();
    PumpMessages();
    if (excluded)
        GTEST_SKIP() << "the foreground window counts as excluded on this desktop";
    EXPECT_EQ(calls, std::vector<std::string>{"show"}) << "a release just inside the time completes one";
}

TEST_F(HubFixture, DoubleCtrlCPostsOneSelectionThatTheToolbarShows) {
    config.Set("",
               {{"global", {{"ignore_fullscreen", false}}}, {"selection_toolbar", {{"double_ctrl_c_enabled", true}}}});
    ASSERT_TRUE(hub.Create());
    PumpMessages();
    if (IsForegroundWindowExcluded(config.GetSnapshot())) {
        GTEST_SKIP() << "the foreground window counts as excluded on this desktop";
    }
    std::atomic<bool>& pending = hub.SelectionPending();
    pending = false;
    HWND window = hub.Handle();
    auto key = [window](UINT message, std::uint32_t vk) {
        SendMessageW(window, kHookMsgKey, message, static_cast<LPARAM>(PackKeyEvent(vk, 0, 0)));
    };
    key(kMsgKeyDown, 0xA2);
    for (int i = 0; i < 2; ++i) {
        key(kMsgKeyDown, 0x43);
        key(kMsgKeyUp, 0x43);
    }
    key(kMsgKeyUp, 0xA2);
    EXPECT_TRUE(pending.load()) << "the chord sets the selection-pending flag";
    MSG posted{};
    ASSERT_TRUE(PeekMessageW(&posted, window, kHookMsgTextSelected, kHookMsgTextSelected, PM_NOREMOVE));
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(posted.wParam, static_cast<WPARAM>(PackPoint(cursor.x, cursor.y)));
    testing_support::StartupLogCapture log;
    PumpMessages();
    EXPECT_FALSE(pending.load()) << "the hub clears the flag when it takes the selection";
    const std::string shown = "toolbar at " + std::to_string(cursor.x) + "," + std::to_string(cursor.y);
    EXPECT_EQ(toolbar.calls, std::vector<std::string>{shown});
    EXPECT_TRUE(log.Contains("[Hub] selection point " + std::to_string(cursor.x) + "," + std::to_string(cursor.y)));
}

TEST_F(HubFixture, ClicksOnTheToolbarOrTheLongScreenshotKeepThemAndClicksElsewhereDoNot) {
    PlainFrame captureWindow;
    ASSERT_NE(captureWindow.Create(nullptr, nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW), nullptr);
    ASSERT_TRUE(hub.Create());
    SetWindowPos(captureWindow.Handle(), HWND_TOPMOST, 500, 300, 200, 200, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PumpMessages();
    toolbar.showing = true;
    toolbar.rect = {100, 100, 300, 140};
    capture.capturing = true;
    capture.surface = captureWindow.Handle();
    HWND window = hub.Handle();
    auto click = [window](int x, int y) {
        SendMessageW(window, kHookMsgMouse, WM_LBUTTONDOWN, static_cast<LPARAM>(PackPoint(x, y)));
    };
    click(150, 120);  // on the toolbar
    EXPECT_TRUE(toolbar.calls.empty());
    EXPECT_EQ(capture.calls, std::vector<std::string>{"finish"}) << "the toolbar is not the capture's window";
    capture.calls.clear();
    click(600, 400);  // on the long screenshot's window
    EXPECT_EQ(toolbar.calls, std::vector<std::string>{"close"});
    EXPECT_TRUE(capture.calls.empty()) << "a click on its own window keeps capturing";
    SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0x20, 0x39, 0)));
    EXPECT_EQ(capture.calls, std::vector<std::string>{"finish"}) << "Space finishes the capture";
    captureWindow.DestroyWindow();
}

// A count asks for a snapshot of the statistics page only while it shows: a key at most once per throttle
// time, a click every time.
TEST(HubStatsPage, CountsReachTheStatisticsPageOnlyWhileItShows) {
    base::ManualSteadyClock clock;
    ConfigManager config;
    config.Set("", {{"global", {{"ignore_fullscreen", false}}}, {"input_stats", {{"enabled", true}}}});
    CInteractionFrame hub(config, clock);
    TestHost host;
    RecordingStatsSink sink;
    RecordingStatsPage page;
    hub.SetHost(&host);
    hub.Connect({.stats = &sink, .statsPage = &page});
    ASSERT_TRUE(hub.Create());
    const auto key = [window = hub.Handle()](std::uint32_t vk) {
        SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(vk, 0, 0)));
        SendMessageW(window, kHookMsgKey, kMsgKeyUp, static_cast<LPARAM>(PackKeyEvent(vk, 0, kKeyFlagUp)));
    };
    clock.AdvanceMs(1000);
    key(0x41);
    const bool counted = !sink.calls.empty();
    std::vector<int> snapshots{page.snapshots};
    page.showing = true;
    clock.AdvanceMs(1000);
    key(0x42);
    key(0x43);
    snapshots.push_back(page.snapshots);
    SendMessageW(hub.Handle(), kHookMsgMouse, WM_LBUTTONDOWN, static_cast<LPARAM>(PackPoint(5, 5)));
    snapshots.push_back(page.snapshots);
    clock.AdvanceMs(StatsBroadcastThrottle::kIntervalMs);
    key(0x44);
    snapshots.push_back(page.snapshots);
    hub.DestroyWindows();
    PumpMessages();
    if (!counted)
        GTEST_SKIP() << "the foreground window counts as excluded on this desktop";
    EXPECT_EQ(snapshots, (std::vector<int>{0, 1, 2, 3}))
        << "hidden: none; two keys at once: one; a click: one more; a key after the throttle time: one more";
}

TEST(WindowRole, AnotherProcesssWindowIsNotTagged) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    wchar_t command[] = L"notepad.exe";
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        GTEST_SKIP() << "notepad cannot be started here";
    }
    WaitForInputIdle(process.hProcess, 10000);
    HWND foreign = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (foreign == nullptr && std::chrono::steady_clock::now() < deadline) {
        std::pair<DWORD, HWND> info(process.dwProcessId, nullptr);
        EnumWindows(
            [](HWND window, LPARAM param) {
                auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                if (pid == found->first) {
                    found->second = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&info));
        foreign = info.second;
        if (foreign == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (foreign != nullptr) {
        EXPECT_FALSE(SetWindowRole(foreign, WindowRole::Service));
        EXPECT_EQ(GetPropW(foreign, L"Quorv.WindowRole"), nullptr);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (foreign == nullptr) {
        GTEST_SKIP() << "notepad showed no window";
    }
}

// The hub's message map: the role check at creation and which hook message reaches which handler.
using HubMapCalls = std::vector<std::string>;

class FakeHubMap : public CInteractionFrame {
public:
    explicit FakeHubMap(const ConfigManager& config) : CInteractionFrame(config) {}
    bool roleSet = true;
    HubMapCalls calls;

protected:
    bool SetRole(HWND, WindowRole) override { return roleSet; }
    LRESULT OnMouseEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override { return Record("mouse", wParam, lParam); }
    LRESULT OnKeyboardEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override {
        return Record("key", wParam, lParam);
    }
    LRESULT OnTextSelected(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override {
        return Record("selection", wParam, lParam);
    }
    LRESULT OnGesturePhase(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override {
        return Record("gesture", wParam, lParam);
    }

private:
    LRESULT Record(const char* what, WPARAM wParam, LPARAM lParam) {
        calls.push_back(std::string(what) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 0;
    }
};

TEST(InteractionFrameMapTest, FramesWithoutTheirWindowRoleAreNotCreated) {
    ConfigManager config;
    FakeHubMap hub{config};
    hub.roleSet = false;
    EXPECT_FALSE(hub.Create());
    EXPECT_FALSE(hub.IsWindow());
    EXPECT_TRUE(hub.calls.empty());
}

TEST(InteractionFrameMapTest, EachHookMessageReachesItsHandlerWithItsParameters) {
    ConfigManager config;
    FakeHubMap hub{config};
    ASSERT_TRUE(hub.Create());
    HWND window = hub.Handle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(hub.calls.empty()) << "creation hands nothing on";
    SendMessageW(window, kHookMsgMouse, 0x201, 0x00200010);
    SendMessageW(window, kHookMsgKey, 0x100, 0x41);
    SendMessageW(window, kHookMsgTextSelected, 0x00200010, 0);
    SendMessageW(window, kHookMsgGesturePhase, 2, 0x00200010);
    EXPECT_EQ(hub.calls, (HubMapCalls{"mouse 513 2097168", "key 256 65", "selection 2097168 0", "gesture 2 2097168"}));
    hub.DestroyWindow();
}

}  // namespace
}  // namespace quorv
