#include "app/config/config_manager.h"
#include "input/hooks/input_manager_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "app/i18n/window_texts.h"
#include "app/runtime/ui_dispatch.h"
#include "app/runtime/workers.h"
#include "app/util/rescue_record.h"
#include "app/util/utils_input.h"
#include "input/hooks/hook_links.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/hook_test_support_win.h"
#include "input/hooks/hook_thread_tuning_win.h"
#include "input/hooks/test_input_manager_win.h"
#include "input/triggers/action_text.h"

namespace quorv {

// Reaches the manager's hook thread state for the watchdog test.
class InputManagerTestApi {
public:
    static void SetWatchdogTiming(InputManager& manager, const HookWatchdogTiming& timing) {
        manager.watchdogTiming_ = timing;
    }
    static unsigned HookCalls(const InputManager& manager) { return manager.hookCalls_.load(); }
    // Unhooks both hooks on the hook thread and keeps their handles, as the system does.
    static bool RemoveHooksBehindItsBack(InputManager& manager) {
        auto done = std::make_shared<std::promise<bool>>();
        std::future<bool> answer = done->get_future();
        InputManager* target = &manager;
        if (!manager.PostToHookThread([target, done] {
                done->set_value(UnhookWindowsHookEx(target->mouseHook_) != FALSE &&
                                UnhookWindowsHookEx(target->keyboardHook_) != FALSE);
            })) {
            return false;
        }
        return answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready && answer.get();
    }
};

namespace {

using testing::KeyboardObserver;
using testing::RecordingWindow;

// The id of the hook thread, asked through its task queue; 0 when it does not answer in time.
DWORD HookThreadId(InputManager& manager) {
    auto promise = std::make_shared<std::promise<DWORD>>();
    std::future<DWORD> answer = promise->get_future();
    if (!manager.PostToHookThread([promise] { promise->set_value(GetCurrentThreadId()); })) {
        return 0;
    }
    return answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready ? answer.get() : 0;
}

class InputManagerWine : public ::testing::Test, protected testing::TestInputManager {
protected:
    void TearDown() override {
        manager.Stop();
        InputManagerTestApi::SetWatchdogTiming(manager, HookWatchdogTiming{});
        manager.SetPaused(false);
        slots.PublishCaptureKey(nullptr);
        slots.PublishPeerInput(nullptr);
        manager.state = HookState{};
    }

    // Calls the keyboard procedure as the system would for a key that was typed (not injected).
    LRESULT Key(WPARAM message, DWORD vk, DWORD scan, DWORD flags = 0, ULONG_PTR extra = 0) {
        KBDLLHOOKSTRUCT info{};
        info.vkCode = vk;
        info.scanCode = scan;
        info.flags = flags;
        info.dwExtraInfo = extra;
        return InputManager::LowLevelKeyboardProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
    }

    RecordingWindow hub;
};

TEST_F(InputManagerWine, StopWithoutStartReturns) {
    manager.Stop();
    EXPECT_FALSE(manager.IsRunning());
}

TEST_F(InputManagerWine, StopRightAfterStartAndStartAgain) {
    for (int round = 0; round < 3; ++round) {
        manager.Start(hub.Handle());
        manager.Stop();
        EXPECT_FALSE(manager.IsRunning());
        EXPECT_FALSE(manager.PostToHookThread([] {}));
    }
    manager.Start(hub.Handle());
    EXPECT_NE(HookThreadId(manager), 0u);  // a new thread serves its queue after a stop
}

// A drag shape still installed when the hooks stop (the program ends mid-drag) is put back, and the rescue
// record no longer asks the next start to do it.
TEST_F(InputManagerWine, StopPutsBackTheDragCursorAndClearsItFromTheRecord) {
    manager.Start(hub.Handle());
    ASSERT_NE(HookThreadId(manager), 0u);
    auto installed = std::make_shared<std::promise<void>>();
    std::future<void> done = installed->get_future();
    ASSERT_TRUE(manager.PostToHookThread([this, installed] {
        manager.Cursor().Set(1);
        installed->set_value();
    }));
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(rescue.Current().systemCursorChanged);

    manager.Stop();
    EXPECT_EQ(manager.Cursor().Installed(), 0);
    EXPECT_FALSE(rescue.Current().systemCursorChanged);
}

// The hook thread runs at time-critical priority, so a busy session does not make its hooks late.
TEST_F(InputManagerWine, TheHookThreadRunsTimeCritical) {
    manager.Start(hub.Handle());
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> answer = promise->get_future();
    ASSERT_TRUE(manager.PostToHookThread([promise] { promise->set_value(GetThreadPriority(GetCurrentThread())); }));
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(answer.get(), THREAD_PRIORITY_TIME_CRITICAL);
}

// What the tuning asks of the system, through recording calls: the priority, then the opt-out of
// execution-speed throttling; without SetThreadInformation the priority is still set.
struct TuningRecord {
    static inline int priority = 0;
    static inline int informationCalls = 0;
    static inline THREAD_INFORMATION_CLASS kind{};
    static inline ThreadPowerThrottlingState state{};
    static inline DWORD size = 0;
    static BOOL WINAPI SetPriority(HANDLE, int value) {
        priority = value;
        return TRUE;
    }
    static BOOL WINAPI SetInformation(HANDLE, THREAD_INFORMATION_CLASS informationKind, LPVOID data, DWORD dataSize) {
        ++informationCalls;
        kind = informationKind;
        size = dataSize;
        if (dataSize == sizeof(state))
            state = *static_cast<ThreadPowerThrottlingState*>(data);
        return FALSE;  // refused: logged, and the thread goes on
    }
};

TEST(HookThreadTuning, AsksForTimeCriticalPriorityAndNoExecutionSpeedThrottling) {
    TuneHookThread({&TuningRecord::SetPriority, &TuningRecord::SetInformation});
    EXPECT_EQ(TuningRecord::priority, THREAD_PRIORITY_TIME_CRITICAL);
    ASSERT_EQ(TuningRecord::informationCalls, 1);
    EXPECT_EQ(TuningRecord::kind, ThreadPowerThrottling);
    EXPECT_EQ(TuningRecord::size, sizeof(ThreadPowerThrottlingState));
    EXPECT_EQ(TuningRecord::state.version, 1u);
    EXPECT_EQ(TuningRecord::state.controlMask, 1u) << "execution speed is controlled";
    EXPECT_EQ(TuningRecord::state.stateMask, 0u) << "and not throttled";

    TuningRecord::priority = 0;
    TuneHookThread({&TuningRecord::SetPriority, nullptr});
    EXPECT_EQ(TuningRecord::priority, THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_EQ(TuningRecord::informationCalls, 1);
    EXPECT_NE(SystemHookThreadTuningCalls().setPriority, nullptr);
}

TEST_F(InputManagerWine, SecondStartOnlyChangesTheTarget) {
    RecordingWindow other;
    manager.Start(hub.Handle());
    const DWORD first = HookThreadId(manager);
    manager.Start(other.Handle());
    EXPECT_EQ(manager.TargetWindow(), other.Handle());
    EXPECT_EQ(HookThreadId(manager), first);
    EXPECT_NE(first, GetCurrentThreadId());
}

TEST_F(InputManagerWine, TypedKeyIsReportedWithItsPacking) {
    // Keys are reported only for a foreground window that is not excluded (a full-screen one is).
    testing::ForegroundWindow foreground;
    ASSERT_EQ(GetForegroundWindow(), foreground.Handle());
    manager.Start(hub.Handle());
    EXPECT_EQ(Key(WM_KEYDOWN, 0x41, 0x1E), 0);
    EXPECT_EQ(Key(WM_SYSKEYUP, VK_RMENU, 0x38, LLKHF_EXTENDED | LLKHF_UP), 0);
    ASSERT_TRUE(hub.Flush());
    const auto keys = hub.MessagesOf(kHookMsgKey);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(WM_KEYDOWN));
    EXPECT_EQ(keys[0].lParam, 0x00001E41);
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(WM_SYSKEYUP));
    EXPECT_EQ(keys[1].lParam, 0x008138A5);
}

TEST_F(InputManagerWine, TheProceduresServeTheManagerWhoseHooksRun) {
    testing::ForegroundWindow foreground;
    ASSERT_EQ(GetForegroundWindow(), foreground.Handle());
    std::atomic<bool> otherSelection{false};
    PointerMoveQueue otherMoves;
    HookLinkSlots otherSlots;
    RescueRecordKeeper otherRescue;
    InputManager other{{.selectionPending = otherSelection,
                        .moves = otherMoves,
                        .config = config,
                        .actionTexts = actionTexts,
                        .texts = FallbackTexts(),
                        .ui = ui,
                        .links = otherSlots,
                        .rescue = otherRescue,
                        .postToBackgroundPool = PostTo(background)}};
    RecordingWindow otherHub;
    other.Start(otherHub.Handle());
    EXPECT_EQ(Key(WM_KEYDOWN, 0x41, 0x1E), 0);
    other.Stop();
    EXPECT_EQ(Key(WM_KEYDOWN, 0x42, 0x30), 0) << "no hooks run: the key is passed on";
    manager.Start(hub.Handle());
    EXPECT_EQ(Key(WM_KEYDOWN, 0x43, 0x2E), 0);
    ASSERT_TRUE(otherHub.Flush());
    ASSERT_TRUE(hub.Flush());
    const auto otherKeys = otherHub.MessagesOf(kHookMsgKey);
    ASSERT_EQ(otherKeys.size(), 1u);
    EXPECT_EQ(otherKeys[0].lParam & 0xFF, 0x41);
    const auto keys = hub.MessagesOf(kHookMsgKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].lParam & 0xFF, 0x43);
}

TEST_F(InputManagerWine, NothingIsReportedWhilePausedOrInjected) {
    manager.Start(hub.Handle());
    manager.SetPaused(true);
    Key(WM_KEYDOWN, 0x41, 0x1E);
    Key(WM_KEYDOWN, VK_MENU, 0x38);
    manager.SetPaused(false);
    Key(WM_KEYDOWN, 0x42, 0x30, 0, InjectedInputTag);
    Key(WM_KEYDOWN, 0x43, 0x2E, LLKHF_INJECTED);
    ASSERT_TRUE(hub.Flush());
    EXPECT_TRUE(hub.MessagesOf(kHookMsgKey).empty());
    // The Alt press while paused still counted; the injected keys did not touch the state.
    EXPECT_TRUE(manager.state.altDown);
}

TEST_F(InputManagerWine, NoTargetNoReport) {
    manager.Start(nullptr);
    Key(WM_KEYDOWN, 0x41, 0x1E);
    ASSERT_TRUE(hub.Flush());
    EXPECT_TRUE(hub.Messages().empty());
}

class FakeCapture : public CaptureKeyLink {
public:
    bool IsActive() const override { return true; }
    bool IsSurfaceShown() const override { return true; }
    bool IsSelecting() const override { return false; }
    void Close() override { ++closes; }
    void* ShortcutWindow() const override { return window; }

    int closes = 0;
    HWND window = nullptr;
};

TEST_F(InputManagerWine, CaptureTakesEscapeAndItsShortcuts) {
    RecordingWindow screenshot;
    auto capture = std::make_shared<FakeCapture>();
    capture->window = screenshot.Handle();
    slots.PublishCaptureKey(capture);
    manager.Start(hub.Handle());
    manager.SetPaused(true);  // a shown capture is served while paused too

    EXPECT_EQ(Key(WM_KEYDOWN, VK_ESCAPE, 1), 1);
    EXPECT_EQ(capture->closes, 1);
    EXPECT_EQ(Key(WM_KEYUP, VK_ESCAPE, 1, LLKHF_UP), 1);
    EXPECT_EQ(Key(WM_KEYDOWN, VK_LSHIFT, 0x2A), 1);
    EXPECT_TRUE(capture->shiftHeld.load());
    EXPECT_EQ(Key(WM_KEYDOWN, VK_RIGHT, 0x4D, LLKHF_EXTENDED), 1);
    EXPECT_FALSE(capture->shiftAlone.load());
    EXPECT_EQ(Key(WM_KEYUP, VK_LSHIFT, 0x2A, LLKHF_UP), 1);
    EXPECT_FALSE(capture->shiftHeld.load());

    ASSERT_TRUE(screenshot.Flush());
    ASSERT_TRUE(hub.Flush());
    const auto shortcuts = screenshot.MessagesOf(kScreenshotShortcutMsg);
    ASSERT_EQ(shortcuts.size(), 1u);
    EXPECT_EQ(shortcuts[0].wParam, static_cast<WPARAM>(VK_RIGHT));
    EXPECT_EQ(shortcuts[0].lParam, 8);
    EXPECT_TRUE(hub.Messages().empty());
}

class FakePeer : public PeerInputLink {
public:
    bool IsForwardingInput() const override { return true; }
    void SendToActivePeer(nlohmann::json record) override { records.push_back(std::move(record)); }
    std::vector<nlohmann::json> records;
};

TEST_F(InputManagerWine, ForwardedKeysGoToThePeerOnly) {
    auto peer = std::make_shared<FakePeer>();
    slots.PublishPeerInput(peer);
    manager.Start(hub.Handle());
    EXPECT_EQ(Key(WM_KEYDOWN, VK_RCONTROL, 0x1D, LLKHF_EXTENDED), 1);
    ASSERT_TRUE(hub.Flush());
    EXPECT_TRUE(hub.Messages().empty());
    ASSERT_EQ(peer->records.size(), 1u);
    EXPECT_EQ(peer->records[0].dump(), R"({"extended":true,"message":256,"scan":29,"type":"key","vk":163})");
}

TEST_F(InputManagerWine, HookOnItsThreadLetsInjectedKeysThrough) {
    // The observer is installed first, so the program's hook sees each key before it.
    KeyboardObserver observer;
    manager.Start(hub.Handle());
    ASSERT_NE(HookThreadId(manager), 0u);  // hooks are installed before the queue is served

    testing::SendKey('Q', InjectedInputTag);
    testing::SendKey('W', 0);
    ASSERT_TRUE(testing::PumpUntil([&] { return observer.SeenCount() >= 4; }));
    const auto seen = observer.Seen();
    EXPECT_EQ(seen[0].vk, static_cast<DWORD>('Q'));
    EXPECT_EQ(seen[0].extraInfo, InjectedInputTag);
    EXPECT_EQ(seen[1].message, static_cast<WPARAM>(WM_KEYUP));
    EXPECT_EQ(seen[2].vk, static_cast<DWORD>('W'));
    EXPECT_NE(seen[2].flags & LLKHF_INJECTED, 0u);

    // Anything the hook thread posted before this round trip has arrived by the flush.
    manager.PostToHookThread([window = hub.Handle()] { PostMessageW(window, RecordingWindow::kSentinel + 1, 0, 0); });
    ASSERT_TRUE(testing::PumpUntil([&] { return !hub.MessagesOf(RecordingWindow::kSentinel + 1).empty(); }));
    EXPECT_TRUE(hub.MessagesOf(kHookMsgKey).empty());
}

// Reinstalling the hooks after the system removed them: the watchdog's timing is shortened, and the hooks are
// removed behind the manager's back as Windows does with a hook that took too long.
TEST_F(InputManagerWine, HooksRemovedBehindItsBackAreInstalledAgain) {
    HookWatchdogTiming timing;
    timing.checkMs = 20;
    timing.silenceMs = 300;
    timing.toleranceMs = 100;
    InputManagerTestApi::SetWatchdogTiming(manager, timing);
    manager.Start(hub.Handle());
    ASSERT_NE(HookThreadId(manager), 0u);

    // Live hooks that see the input are left alone, however long it goes on.
    const ULONGLONG aliveUntil = GetTickCount64() + 4 * timing.silenceMs;
    while (GetTickCount64() < aliveUntil) {
        const unsigned calls = InputManagerTestApi::HookCalls(manager);
        testing::SendKey(VK_SHIFT, 0);
        ASSERT_TRUE(testing::PumpUntil([&] { return InputManagerTestApi::HookCalls(manager) != calls; }))
            << "the hooks did not see the input";
    }
    EXPECT_EQ(manager.HookReinstalls(), 0u);

    ASSERT_TRUE(InputManagerTestApi::RemoveHooksBehindItsBack(manager));
    // Input that nobody sees, until the watchdog installs the hooks again.
    EXPECT_TRUE(testing::PumpUntil(
        [&] {
            testing::SendKey(VK_SHIFT, 0);
            return manager.HookReinstalls() > 0;
        },
        20000));
    EXPECT_EQ(manager.HookReinstalls(), 1u);
    const unsigned calls = InputManagerTestApi::HookCalls(manager);
    testing::SendKey(VK_SHIFT, 0);
    EXPECT_TRUE(testing::PumpUntil([&] { return InputManagerTestApi::HookCalls(manager) != calls; }))
        << "the reinstalled hooks see input";
}

}  // namespace
}  // namespace quorv

namespace quorv {
namespace {

// Real keyboard input from the X server (xdotool), driven by tests/e2e/keyboard_hook.sh through files in
// the folder named by QUORV_HOOK_E2E_DIR. Skipped when that variable is not set.
class InputHooksXInput : public ::testing::Test, protected testing::TestInputManager {
protected:
    void SetUp() override {
        char buffer[MAX_PATH] = {};
        if (GetEnvironmentVariableA("QUORV_HOOK_E2E_DIR", buffer, MAX_PATH) == 0) {
            GTEST_SKIP() << "run by tests/e2e/keyboard_hook.sh";
        }
        folder_ = buffer;
    }
    void TearDown() override {
        manager.Stop();
        manager.SetPaused(false);
    }

    void Signal(const char* name) {
        HANDLE file = CreateFileA((folder_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }

    std::string folder_;
};

bool HasKey(const RecordingWindow& hub, DWORD vk, WPARAM message) {
    for (const auto& key : hub.MessagesOf(kHookMsgKey)) {
        if ((static_cast<std::uintptr_t>(key.lParam) & 0xFF) == vk && key.wParam == message) {
            return true;
        }
    }
    return false;
}

bool ObserverSaw(const KeyboardObserver& observer, DWORD vk, bool up) {
    for (const auto& key : observer.Seen()) {
        if (key.vk == vk && ((key.flags & LLKHF_UP) != 0) == up) {
            return true;
        }
    }
    return false;
}

TEST_F(InputHooksXInput, TypedKeysReachTheHubUnlessPausedOrOurOwn) {
    KeyboardObserver observer;  // installed first: sees each key after the program's hook
    testing::ForegroundWindow foreground;
    RecordingWindow hub;
    manager.Start(hub.Handle());
    ASSERT_NE(HookThreadId(manager), 0u);
    Signal("ready");

    // Running: the script types "k" (again when nothing came of it within seconds) and it reaches the hub.
    ASSERT_TRUE(testing::PumpUntil([&] { return HasKey(hub, 'K', WM_KEYUP); }, 60000))
        << "no key reached the hub; the observer saw " << observer.SeenCount()
        << " keys; our window in the foreground: " << (GetForegroundWindow() == foreground.Handle());
    const auto keys = hub.MessagesOf(kHookMsgKey);
    ASSERT_GE(keys.size(), 2u);
    const auto packed = static_cast<std::uintptr_t>(keys[0].lParam);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(WM_KEYDOWN));
    EXPECT_EQ(packed & 0xFF, static_cast<std::uintptr_t>('K'));
    EXPECT_EQ((packed >> 8) & 0xFF, 0x25u);  // the scan code of K
    EXPECT_EQ((packed >> 16) & LLKHF_INJECTED, 0u);
    EXPECT_NE((static_cast<std::uintptr_t>(keys[1].lParam) >> 16) & LLKHF_UP, 0u);

    // Our own injected key passes through and is not reported.
    hub.Clear();
    testing::SendKey('M', InjectedInputTag);
    ASSERT_TRUE(testing::PumpUntil([&] { return ObserverSaw(observer, 'M', true); }));

    // Paused: the script types "j"; the key reaches the system but not the hub.
    manager.SetPaused(true);
    Signal("paused");
    ASSERT_TRUE(testing::PumpUntil([&] { return ObserverSaw(observer, 'J', true); }, 60000)) << "j never arrived";
    manager.PostToHookThread([window = hub.Handle()] { PostMessageW(window, RecordingWindow::kSentinel + 1, 0, 0); });
    ASSERT_TRUE(testing::PumpUntil([&] { return !hub.MessagesOf(RecordingWindow::kSentinel + 1).empty(); }));
    // Neither our key nor the one typed while paused was reported; a "k" typed a second time may have been.
    for (const auto& key : hub.MessagesOf(kHookMsgKey))
        EXPECT_EQ(static_cast<std::uintptr_t>(key.lParam) & 0xFF, static_cast<std::uintptr_t>('K'));
}

}  // namespace
}  // namespace quorv
