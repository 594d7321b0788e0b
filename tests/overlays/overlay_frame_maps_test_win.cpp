#include <windows.h>

#include <gtest/gtest.h>

#include "overlays/keyecho/key_echo_frame_map_win.h"
#include "overlays/tips/tips_frame_map_win.h"

namespace quorv {
namespace {

class FakeKeyEchoMap : public KeyEchoFrameMap {
public:
    bool imeKnown = true;

protected:
    bool HasToolkitWindow() const override { return false; }
    void DestroyPopup() override {}
    bool QueryImeNativeMode(int& mode) override {
        mode = 1;
        return imeKnown;
    }
    void OnTimer(UINT_PTR) override {}
    void ReleaseSurface() override {}
    void ClearState() override {}
};

class FakeTipsMap : public TipsFrameMap {
public:
    int popupDestroyed = 0;

protected:
    bool HasToolkitWindow() const override { return false; }
    void DestroyPopup() override { ++popupDestroyed; }
};

TEST(OverlayFrameMapsTest, OverlaysNeverTakeActivationOrTheMouseAndTipsEndOnTheirTimer) {
    for (bool imeKnown : {true, false}) {
        FakeKeyEchoMap echo;
        echo.imeKnown = imeKnown;
        HWND window = echo.Create(nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(echo.ImeMode(), imeKnown ? 1 : KeyEchoFrameMap::kImeModeUndetermined);
        EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
        EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
        EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, 0, 0), 1);
        EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
        echo.DestroyWindow();
        EXPECT_EQ(echo.ImeMode(), KeyEchoFrameMap::kImeModeUndetermined);
    }

    FakeTipsMap tips;
    HWND window = tips.Create(nullptr);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_TIMER, 2, 0);
    EXPECT_TRUE(IsWindow(window));
    SendMessageW(window, WM_TIMER, 1, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(tips.popupDestroyed, 1);
}

}  // namespace
}  // namespace quorv
