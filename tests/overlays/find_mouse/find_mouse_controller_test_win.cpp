#include "overlays/find_mouse/find_mouse_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "actions/runtime/runtime_api_services.h"
#include "app/config/config_manager.h"
#include "app/runtime/ui_dispatch_platform.h"
#include "app/util/clock.h"
#include "input/hooks/hook_links.h"
#include "lumo/platform/win32_window.h"
#include "overlays/find_mouse/find_mouse_surface.h"
#include "overlays/host/feature_window_test_api_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/ui_dispatch_window_win.h"

namespace quorv {
namespace {

// Steady time that moves only when a test sets it.
class ManualClock final : public Clock {
public:
    std::int64_t steadyMs = 5'000'000;
    std::int64_t SteadyNow() const override { return steadyMs * kSteadyUnitsPerMs; }
};

// The system's calls, but every UI task is refused while `refuse` is set.
UiDispatchPlatform RefusingWhile(const std::atomic<bool>& refuse) {
    UiDispatchPlatform platform = SystemUiDispatchPlatform();
    platform.postTask = [&refuse, post = platform.postTask](void* window, std::uintptr_t token) {
        return !refuse.load() && post(window, token);
    };
    return platform;
}

// How long a test waits for a hide to complete: the completion comes from the render thread, which a busy
// machine may hold up for seconds (well within the patient fallback below, which would end the wait itself).
constexpr DWORD kHideCompletionWaitMs = 30'000;

struct FindMouseControllerFixture : ::testing::Test {
    std::atomic<bool> refusePosts{false};
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    // The main window's part: the posted calls run from the pump.
    TestUiDispatchWindow dispatch{RefusingWhile(refusePosts)};
    ManualClock clock;
    ConfigManager config;
    // A hide's completion comes from the render thread, which a busy machine may hold up for seconds: only
    // the test of a lost completion gives the fallback timer a short time.
    static constexpr unsigned kPatientFallbackMs = 60'000;
    FindMouseController frame{config, dispatch.ui(), toolkit, clock, kPatientFallbackMs};
    const POINT point{400, 300};

    void SetUp() override { Configure(80, 0); }
    void TearDown() override {
        if (frame.Window().IsWindow()) {
            frame.Window().DestroyWindow();
        }
        PumpMessages();
    }
    void Configure(int holdMs, int durationMs) {
        config.Set("", {{"find_mouse", {{"hold_duration", holdMs}, {"duration", durationMs}, {"size", 120}}}});
    }
    // Shows the spotlight; false when this machine has no toolkit popup.
    bool Show(bool hold) {
        frame.ShowAt(point, hold);
        return frame.HasPopup();
    }
};

TEST_F(FindMouseControllerFixture, ASecondTriggerWhileShownNeitherRestartsNorExtends) {
    if (!Show(true)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    ASSERT_TRUE(frame.IsShown());
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(frame.Popup().NativeWindow())));
    const std::uint64_t generation = frame.Generation();
    const std::uint64_t deadline = frame.HoldDeadline();
    EXPECT_EQ(deadline, static_cast<std::uint64_t>(clock.steadyMs) + 80) << "the hold runs from the show";
    clock.steadyMs = static_cast<std::int64_t>(deadline) - 40;
    frame.ShowAt({410, 305}, true);
    EXPECT_EQ(frame.Generation(), generation) << "no new animation";
    EXPECT_EQ(frame.HoldDeadline(), deadline) << "the hold is not extended";
    EXPECT_EQ(frame.SpotPoint().x, 410) << "only the point moves";
    clock.steadyMs = static_cast<std::int64_t>(deadline);
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsShown(); }, kHideCompletionWaitMs));
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(frame.Popup().NativeWindow())));
    EXPECT_TRUE(frame.Window().IsWindow()) << "the hide completion hides the popup; the host window stays";
}

TEST_F(FindMouseControllerFixture, WithoutHoldItStaysUntilThePointerMovesThenClosesAfterItStops) {
    if (!Show(false)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    EXPECT_FALSE(frame.HoldArmed()) << "no hold timer until the pointer moves";
    clock.steadyMs += 200;  // well past the 80 ms hold
    PumpPastTimer(120);     // any hold timer armed by the show would have fired first
    ASSERT_TRUE(frame.IsShown());
    frame.FollowCursor({420, 310});
    EXPECT_TRUE(frame.HoldArmed());
    EXPECT_EQ(frame.HoldDeadline(), static_cast<std::uint64_t>(clock.steadyMs) + 80) << "the hold runs from the move";
    PumpPastTimer(120);  // the hold timer fires and finds the clock short of the deadline
    EXPECT_TRUE(frame.IsShown()) << "not closed before the hold time after the last move";
    clock.steadyMs += 80;
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsShown(); }, kHideCompletionWaitMs))
        << "closed the hold time after the last move";
}

TEST_F(FindMouseControllerFixture, AShowDuringTheHideReversesItAndTheStaleCompletionIsDropped) {
    Configure(60000, 2000);
    if (!Show(true)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    frame.Close();
    ASSERT_TRUE(frame.IsClosing());
    const std::uint64_t hiding = frame.Generation();
    frame.ShowAt(point, true);
    EXPECT_FALSE(frame.IsClosing());
    EXPECT_TRUE(frame.IsShown());
    EXPECT_GT(frame.Generation(), hiding);
    frame.OnHideFinished(hiding);
    EXPECT_TRUE(frame.IsShown()) << "the completion of the interrupted hide is stale";
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(frame.Popup().NativeWindow())));
    frame.OnHideFinished(frame.Generation());
    EXPECT_TRUE(frame.IsShown()) << "a completion counts only while closing";
}

// Posting fails while it lives: the main window's part refuses every UI task.
class RefusedUiPosts {
public:
    explicit RefusedUiPosts(std::atomic<bool>& refuse) : refuse_(refuse) { refuse_ = true; }
    ~RefusedUiPosts() { refuse_ = false; }

private:
    std::atomic<bool>& refuse_;
};

TEST_F(FindMouseControllerFixture, ALostCompletionDestroysTheWindowAndTheNextTriggerMakesItAgain) {
    Configure(60000, 50);
    FindMouseController impatient{config, dispatch.ui(), toolkit, clock, 50};
    impatient.ShowAt(point, true);
    if (!impatient.HasPopup()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    {
        RefusedUiPosts dropCompletion{refusePosts};
        impatient.Close();
        ASSERT_TRUE(PumpUntil([&] { return !impatient.Window().IsWindow(); }))
            << "the fallback timer destroyed the window";
    }
    EXPECT_FALSE(impatient.IsShown());
    EXPECT_FALSE(impatient.HasPopup());
    impatient.ShowAt(point, true);
    ASSERT_TRUE(impatient.HasPopup());
    EXPECT_TRUE(impatient.Window().IsWindow());
    EXPECT_TRUE(impatient.IsShown());
    impatient.Window().DestroyWindow();
    PumpMessages();
}

// The host window's system timers, with the trim timer refusable.
class TrimRefusingTimers final : public FeatureTimers::Backend {
public:
    explicit TrimRefusingTimers(FeatureHostWindow& window) : window_(window) {}
    bool arm(std::uintptr_t id, unsigned ms) override {
        if (refuse && ms == FindMouseController::kTrimDelayMs) {
            return false;
        }
        return SetTimer(window_.Handle(), id, ms, nullptr) != 0;
    }
    void kill(std::uintptr_t id) override { KillTimer(window_.Handle(), id); }
    bool refuse = false;

private:
    FeatureHostWindow& window_;
};

TEST_F(FindMouseControllerFixture, TheHideCompletionTrimsAtOnceWhenTheTrimTimerFails) {
    for (bool timerWorks : {true, false}) {
        SCOPED_TRACE(timerWorks ? "timer armed" : "timer failed");
        Configure(60000, 2000);
        if (!Show(true)) {
            GTEST_SKIP() << "no toolkit popup here";
        }
        TrimRefusingTimers timers{frame.Window()};
        FeatureWindowTestApi::SetTimerBackend(frame.Window(), timers);
        const std::uint64_t shownGeneration = frame.Generation();
        frame.OnHideFinished(shownGeneration);
        EXPECT_TRUE(frame.IsShown()) << "not closing";
        frame.Close();
        ASSERT_TRUE(frame.IsClosing());
        const std::uint64_t generation = frame.Generation();
        frame.OnHideFinished(generation + 1);
        EXPECT_TRUE(frame.IsClosing()) << "stale generation";
        // A trim runs the lumo window's queued UI tasks at once; without one the task waits for the pump.
        bool trimmed = false;
        frame.Popup().Window()->postToUiThread([&] { trimmed = true; });
        timers.refuse = !timerWorks;
        frame.OnHideFinished(generation);
        EXPECT_EQ(trimmed, !timerWorks);
        EXPECT_EQ(frame.Window().timerRunning("trim"), timerWorks);
        EXPECT_FALSE(frame.IsClosing());
        EXPECT_FALSE(frame.IsShown());
        EXPECT_FALSE(frame.Window().timerRunning("hold"));
        EXPECT_FALSE(frame.Window().timerRunning("fallback"));
        EXPECT_EQ(frame.Generation(), generation + 1);
        frame.Window().DestroyWindow();
        FeatureWindowTestApi::RestoreTimerBackend(frame.Window());
        PumpMessages();
    }
}

TEST_F(FindMouseControllerFixture, ASettingsChangeIsReadAgainFromThePump) {
    Configure(60000, 0);
    if (!Show(true)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    config.Set("", {{"find_mouse", {{"hold_duration", 60000}, {"duration", 0}, {"size", 300}}}});
    frame.RefreshAppearance();
    EXPECT_EQ(frame.Settings().size, 120) << "the refresh is posted";
    ASSERT_TRUE(PumpUntil([&] { return frame.Settings().size == 300; }));
}

TEST(FindMouseFeatureTest, ScriptsShowItAndTheHookSeesIt) {
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    config.Set("", {{"find_mouse", {{"hold_duration", 60000}, {"duration", 0}}}});
    ToolkitApplication toolkit;
    FindMouseFeature spotlight{config, dispatch.ui(), toolkit};
    RuntimeApiServices scripts;
    HookLinkSlots slots;
    InstallFindMouse(spotlight, scripts, slots);
    ASSERT_TRUE(scripts.ensureFindMouse());
    ASSERT_TRUE(spotlight.controller.Window().IsWindow());
    scripts.showFindMouseHeld({300, 200});
    if (!spotlight.controller.HasPopup()) {
        spotlight.DestroyWindow();
        slots.PublishFindMouse(nullptr);
        GTEST_SKIP() << "no toolkit popup here";
    }
    EXPECT_TRUE(spotlight.controller.HoldArmed()) << "a script's show is held";
    const std::shared_ptr<FindMouseLink> link = slots.FindMouse();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsShown());
    EXPECT_TRUE(spotlight.IsShowing());
    link->Close();  // a right press, on the frame's own thread here
    EXPECT_TRUE(spotlight.IsClosing());
    ASSERT_TRUE(PumpUntil([&] { return !link->IsShown(); }, kHideCompletionWaitMs));
    spotlight.DestroyWindow();
    slots.PublishFindMouse(nullptr);
}

}  // namespace
}  // namespace quorv
