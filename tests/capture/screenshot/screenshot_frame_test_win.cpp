// The screenshot frame under Wine with its real overlay: a cancel closes the capture no sooner than
// 60 ms after it, and not while the right button is held, so that the release never reaches the window
// under the overlay. No input hook runs here, so the right button reaches the overlay as it does when
// the hook does not take it.

#include "capture/screenshot/screenshot_frame_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/ui_dispatch.h"
#include "overlays/message_pump_win.h"
#include "overlays/recorded_tips.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

void PressRightButton(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    SendInput(1, &input, sizeof input);
}

bool RightButtonDown() {
    return (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}

struct HeldCancelFixture : ::testing::Test {
    void SetUp() override {
        config.Set("", {{"general", {{"theme", "light"}}}});
        if (RightButtonDown())
            PressRightButton(false);
    }
    void TearDown() override {
        if (RightButtonDown())
            PressRightButton(false);
        if (frame.IsWindow())
            DestroyWindow(frame.Handle());
        PumpMessages();
    }
    // Starts a capture and waits for its overlay; false when this machine shows none.
    bool ShowOverlay() {
        if (frame.Create(nullptr, nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW) == nullptr)
            return false;
        frame.Start(0, nullptr, L"held cancel");
        return PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000) &&
               frame.OverlayVisible();
    }
    bool Closed() const { return !frame.IsRequested(); }
    // The cancel as the overlay's frame receives it from a right click.
    void Cancel() { PostMessageW(frame.OwnWindow(), WM_RBUTTONUP, 0, 0); }

    ConfigManager config;
    const test_support::LoadedResources resources;  // the toolbar's icons
    RecordedTips tips;
    UiDispatcher dispatch;  // no main window attached: nothing reaches a UI thread
    Utils::ClipboardOwner clipboard{dispatch};
    CScreenshotFrame frame{config,   tips,      FallbackTexts(),          NoErrorReports(),
                           dispatch, clipboard, {.resources = &resources}};
};

TEST_F(HeldCancelFixture, CancelClosesNoSoonerThanSixtyMilliseconds) {
    ASSERT_TRUE(ShowOverlay());
    const ULONGLONG cancelledAt = GetTickCount64();
    Cancel();
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_GE(GetTickCount64() - cancelledAt, 60u);
    EXPECT_FALSE(frame.OverlayVisible());
}

TEST_F(HeldCancelFixture, CancelWithTheRightButtonHeldClosesOnlyAfterTheRelease) {
    ASSERT_TRUE(ShowOverlay());
    PressRightButton(true);
    ASSERT_TRUE(PumpUntil(RightButtonDown, 5000)) << "the right button press did not register";
    const ULONGLONG cancelledAt = GetTickCount64();
    Cancel();
    // Held for half a second: the overlay stays all that time.
    EXPECT_FALSE(PumpUntil([&] { return Closed(); }, 500)) << "closed while the right button was held";
    EXPECT_TRUE(frame.OverlayVisible());
    PressRightButton(false);
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000)) << "the release did not close the overlay";
    EXPECT_GE(GetTickCount64() - cancelledAt, 500u);
}

}  // namespace
}  // namespace quorv
