#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlays/guide/guide_frame_map_win.h"
#include "overlays/keyecho/key_echo_frame_map_win.h"
#include "overlays/tips/tips_frame_map_win.h"

namespace quorv {
namespace {

using OverlayMapCalls = std::vector<std::string>;

class FakeGuideMap : public GuideFrameMap {
public:
    OverlayMapCalls calls;
    bool toolkit = true;
    void SetStep(int step) { step_ = step; }

protected:
    bool HasToolkitWindow() const override { return toolkit; }
    void DestroyPopup() override { calls.push_back("popup destroy"); }
    HWND ToolkitWindow() const override { return nullptr; }
    void BuildContent() override { calls.push_back("build " + std::to_string(step_)); }
    void OnTimer(UINT_PTR id) override { calls.push_back("timer " + std::to_string(id)); }
};

TEST(OverlayFrameMapsTest, GuideActsOnlyOnCommandsOfItsCurrentBuild) {
    FakeGuideMap guide;
    HWND window = guide.Create(nullptr);
    ASSERT_NE(window, nullptr);
    const LPARAM current = static_cast<LPARAM>(guide.BuildGeneration());

    EXPECT_EQ(SendMessageW(window, kMsgGuideStep, 2, current + 1), 0);
    EXPECT_TRUE(guide.calls.empty()) << "stale generation";
    guide.SetStep(1);
    SendMessageW(window, kMsgGuideStep, 4, current);
    EXPECT_EQ(guide.Step(), 2);
    EXPECT_EQ(guide.calls, OverlayMapCalls{"build 2"});
    guide.toolkit = false;
    SendMessageW(window, kMsgGuideStep, 0, current);
    SendMessageW(window, kMsgGuideRebuild, 0, 0);
    EXPECT_EQ(guide.calls, OverlayMapCalls{"build 2"}) << "no toolkit window";
    guide.toolkit = true;
    SendMessageW(window, kMsgGuideRebuild, 0, 0);
    guide.SetStep(3);
    SendMessageW(window, kMsgGuideStep, 4, current);
    EXPECT_FALSE(IsWindow(window)) << "next on the last step closes";
    EXPECT_EQ(guide.calls, (OverlayMapCalls{"build 2", "build 2", "popup destroy"}));
    EXPECT_EQ(guide.Step(), 0);
    EXPECT_EQ(guide.BuildGeneration(), static_cast<std::uint64_t>(current) + 1);
}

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
