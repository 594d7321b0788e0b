#include <windows.h>

#include <gtest/gtest.h>

#include "overlays/tips/tips_frame_map_win.h"

namespace quorv {
namespace {

class FakeTipsMap : public TipsFrameMap {
public:
    int popupDestroyed = 0;

protected:
    bool HasToolkitWindow() const override { return false; }
    void DestroyPopup() override { ++popupDestroyed; }
};

TEST(OverlayFrameMapsTest, TipsEndOnTheirTimer) {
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
