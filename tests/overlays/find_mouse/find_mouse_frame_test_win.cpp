#include "overlays/find_mouse/find_mouse_frame_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "app/config/config_manager.h"
#include "app/util/clock.h"
#include "input/hooks/mouse_links.h"
#include "lumo/platform/win32_window.h"
#include "overlays/find_mouse/find_mouse_surface.h"
#include "overlays/message_pump_win.h"
#include "overlays/shared/window_message.h"

namespace quorv {
namespace {

// Steady time that moves only when a test sets it.
class ManualClock final : public Clock {
public:
    std::int64_t steadyMs = 5'000'000;
    std::int64_t SteadyNow() const override { return steadyMs * kSteadyUnitsPerMs; }
};

struct FindMouseFrameFixture : ::testing::Test {
    ManualClock clock;
    ConfigManager config;
    CFindMouseFrame frame{config, clock};
    const POINT point{400, 300};

    void SetUp() override { Configure(80, 0); }
    void TearDown() override {
        if (frame.IsWindow()) {
            frame.DestroyWindow();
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

TEST_F(FindMouseFrameFixture, ASecondTriggerWhileShownNeitherRestartsNorExtends) {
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
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsShown(); }));
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(frame.Popup().NativeWindow())));
    EXPECT_TRUE(frame.IsWindow()) << "the hide completion hides the popup; the frame stays";
}

TEST_F(FindMouseFrameFixture, WithoutHoldItStaysUntilThePointerMovesThenClosesAfterItStops) {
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
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsShown(); })) << "closed the hold time after the last move";
}

TEST_F(FindMouseFrameFixture, AShowDuringTheHideReversesItAndTheStaleCompletionIsDropped) {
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
    SendMessageW(frame.Handle(), kMsgFindMouseHideFinished, static_cast<WPARAM>(hiding), 0);
    EXPECT_TRUE(frame.IsShown()) << "the completion of the interrupted hide is stale";
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(frame.Popup().NativeWindow())));
    SendMessageW(frame.Handle(), kMsgFindMouseHideFinished, static_cast<WPARAM>(frame.Generation()), 0);
    EXPECT_TRUE(frame.IsShown()) << "a completion counts only while closing";
}

TEST_F(FindMouseFrameFixture, ALostCompletionDestroysTheWindowAndTheNextTriggerMakesItAgain) {
    Configure(60000, 50);
    ScopedWindowMessagePoster dropCompletion([](void* window, unsigned message, std::uintptr_t w, std::intptr_t l) {
        return message == kFindMouseHideFinishedMessage ||
               PostMessageW(static_cast<HWND>(window), message, static_cast<WPARAM>(w), static_cast<LPARAM>(l));
    });
    if (!Show(true)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    frame.Close();
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsWindow(); })) << "timer 2 destroyed the window";
    EXPECT_FALSE(frame.IsShown());
    EXPECT_FALSE(frame.HasPopup());
    ASSERT_TRUE(Show(true));
    EXPECT_TRUE(frame.IsWindow());
    EXPECT_TRUE(frame.IsShown());
}

TEST(FindMouseSlot, TheHubShowsItAndTheHookSeesIt) {
    ConfigManager config;
    config.Set("", {{"find_mouse", {{"hold_duration", 60000}, {"duration", 0}}}});
    CInteractionFrame hub{config};
    InstallFindMouse(hub, config);
    hub.ShowFindMouse({300, 200}, true);
    auto* slot = static_cast<FindMouseFeatureWindow*>(hub.FeatureWindow(HubFeature::FindMouse));
    ASSERT_NE(slot, nullptr);
    if (!slot->frame.HasPopup()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const std::shared_ptr<FindMouseLink> link = CurrentFindMouseLink();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsShown());
    EXPECT_TRUE(slot->IsShowing());
    link->Close();  // a right press, on the frame's own thread here
    EXPECT_TRUE(slot->IsClosing());
    ASSERT_TRUE(PumpUntil([&] { return !link->IsShown(); }));
    hub.DestroyWindows();
    PublishFindMouseLink(nullptr);
}

}  // namespace
}  // namespace quorv
