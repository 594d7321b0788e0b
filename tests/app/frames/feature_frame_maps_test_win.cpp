#include "app/frames/feature_frame_maps_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorv {
namespace {

using Calls = std::vector<std::string>;

class FakeGuide : public GuideFrameMap {
public:
    Calls calls;
    bool toolkit = true;
    void SetStep(int step) { step_ = step; }

protected:
    bool HasToolkitWindow() const override { return toolkit; }
    void DestroyPopup() override { calls.push_back("popup destroy"); }
    HWND ToolkitWindow() const override { return nullptr; }
    void BuildContent() override { calls.push_back("build " + std::to_string(step_)); }
    void OnTimer(UINT_PTR id) override { calls.push_back("timer " + std::to_string(id)); }
};

TEST(FeatureFrameMapsTest, GuideActsOnlyOnCommandsOfItsCurrentBuild) {
    FakeGuide guide;
    HWND window = guide.Create(nullptr);
    ASSERT_NE(window, nullptr);
    const LPARAM current = static_cast<LPARAM>(guide.BuildGeneration());

    EXPECT_EQ(SendMessageW(window, kMsgGuideStep, 2, current + 1), 0);
    EXPECT_TRUE(guide.calls.empty()) << "stale generation";
    guide.SetStep(1);
    SendMessageW(window, kMsgGuideStep, 4, current);
    EXPECT_EQ(guide.Step(), 2);
    EXPECT_EQ(guide.calls, Calls{"build 2"});
    guide.toolkit = false;
    SendMessageW(window, kMsgGuideStep, 0, current);
    SendMessageW(window, kMsgGuideRebuild, 0, 0);
    EXPECT_EQ(guide.calls, Calls{"build 2"}) << "no toolkit window";
    guide.toolkit = true;
    SendMessageW(window, kMsgGuideRebuild, 0, 0);
    guide.SetStep(3);
    SendMessageW(window, kMsgGuideStep, 4, current);
    EXPECT_FALSE(IsWindow(window)) << "next on the last step closes";
    EXPECT_EQ(guide.calls, (Calls{"build 2", "build 2", "popup destroy"}));
    EXPECT_EQ(guide.Step(), 0);
    EXPECT_EQ(guide.BuildGeneration(), static_cast<std::uint64_t>(current) + 1);
}

class FakeFindMouse : public FindMouseFrameMap {
public:
    Calls calls;
    bool timerWorks = true;

protected:
    bool HasToolkitWindow() const override { return true; }
    void DestroyPopup() override { calls.push_back("popup destroy"); }
    bool ArmTimer(UINT_PTR id, UINT ms) override {
        calls.push_back("arm " + std::to_string(id));
        return timerWorks;
    }
    void OnTimer(UINT_PTR) override {}
    LRESULT OnRefreshAppearance(WPARAM) override { return 9; }
    void HidePopupAndStopRendering() override { calls.push_back("hide"); }
    void TrimIdleResources() override { calls.push_back("trim"); }
    void ReleaseSurface() override {}
    void ClearShake() override {}
};

TEST(FeatureFrameMapsTest, FindMouseHideFinishedTrimsAtOnceWhenTheTimerFails) {
    for (bool timerWorks : {true, false}) {
        SCOPED_TRACE(timerWorks ? "timer armed" : "timer failed");
        FakeFindMouse frame;
        frame.timerWorks = timerWorks;
        HWND window = frame.Create(nullptr);
        ASSERT_NE(window, nullptr);
        const WPARAM generation = static_cast<WPARAM>(frame.Generation());
        SendMessageW(window, kMsgFindMouseHideFinished, generation, 0);
        EXPECT_TRUE(frame.calls.empty()) << "not closing";
        frame.closing = true;
        frame.shown = 1;
        SendMessageW(window, kMsgFindMouseHideFinished, generation + 1, 0);
        EXPECT_TRUE(frame.calls.empty()) << "stale generation";
        SendMessageW(window, kMsgFindMouseHideFinished, generation, 0);
        EXPECT_EQ(frame.calls, timerWorks ? (Calls{"hide", "arm 4"}) : (Calls{"hide", "arm 4", "trim"}));
        EXPECT_FALSE(frame.closing.load());
        EXPECT_EQ(frame.shown.load(), 0);
        EXPECT_EQ(frame.Generation(), generation + 1);
        EXPECT_EQ(SendMessageW(window, kMsgFindMouseRefresh, 0, 0), 9);
        frame.DestroyWindow();
    }
}

class FakeScreenshot : public ScreenshotFrameMap {
public:
    Calls calls;
    bool active = false;

protected:
    bool HasToolkitWindow() const override { return true; }
    void DestroyPopup() override {}
    bool IsCaptureActive() const override { return active; }
    void Close() override { calls.push_back("close"); }
    void BeginRightClickClose() override { calls.push_back("right close"); }
    LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL& handled) override {
        handled = FALSE;
        return 0;
    }
    void OnTimer(UINT_PTR) override {}
    LRESULT OnStartCapture(WPARAM mode) override { return static_cast<LRESULT>(mode) + 100; }
    void HandleShortcutKey(WPARAM key, bool repeat, bool ctrl, bool shift) override {
        calls.push_back("key " + std::to_string(key) + (repeat ? " r" : "") + (ctrl ? " c" : "") + (shift ? " s" : ""));
    }
    void ActivateSurface() override { calls.push_back("activate"); }
    void ClearResultPending() override { calls.push_back("pending cleared"); }
    void ClearCaptureRequested() override {}
    void ResetOnDestroy() override {}
};

TEST(FeatureFrameMapsTest, ScreenshotIgnoresResultsOfAnOldCaptureAndRightClicksWhenIdle) {
    FakeScreenshot frame;
    HWND window = frame.Create(nullptr);
    ASSERT_NE(window, nullptr);
    const LPARAM generation = static_cast<LPARAM>(frame.CaptureGeneration());
    SendMessageW(window, kMsgCaptureResultHandled, 1, generation - 1);
    EXPECT_TRUE(frame.calls.empty());
    SendMessageW(window, kMsgCaptureResultHandled, 0, generation);
    SendMessageW(window, kMsgCaptureResultHandled, 1, generation);
    SendMessageW(window, kMsgCaptureShortcutKey, 0x43, 0x2 | 0x4);
    EXPECT_EQ(frame.calls, (Calls{"pending cleared", "activate", "pending cleared", "close", "key 67 c"}));
    EXPECT_EQ(SendMessageW(window, kMsgCaptureStart, 2, 0), 102);

    frame.calls.clear();
    SendMessageW(window, WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(frame.calls.empty()) << "no capture: right button not taken";
    frame.active = true;
    SendMessageW(window, WM_RBUTTONDOWN, 0, 0);
    SendMessageW(window, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(frame.calls, Calls{"right close"});
    frame.DestroyWindow();
    EXPECT_EQ(frame.CaptureGeneration(), static_cast<std::uint64_t>(generation) + 1);
}

class FakeHub : public InteractionFrameMap {
public:
    bool roleSet = true;
    Calls calls;
    HWND gesture = nullptr;

protected:
    bool SetRole(HWND, int) override { return roleSet; }
    void ApplySettings() override { calls.push_back("apply"); }
    LRESULT OnMouseEvent(UINT, WPARAM, LPARAM, BOOL&) override { return 0; }
    LRESULT OnKeyboardEvent(UINT, WPARAM, LPARAM, BOOL&) override { return 0; }
    LRESULT OnTextSelected(UINT, WPARAM, LPARAM, BOOL&) override { return 0; }
    bool EnsureGestureFrame() override { return gesture != nullptr; }
    HWND GestureWindow() const override { return gesture; }
};

TEST(FeatureFrameMapsTest, FramesWithoutTheirWindowRoleAreNotCreated) {
    FakeHub hub;
    hub.roleSet = false;
    EXPECT_EQ(hub.Create(nullptr), nullptr);
    EXPECT_TRUE(hub.calls.empty());
}

TEST(FeatureFrameMapsTest, HubForwardsGesturePhasesToTheGestureWindow) {
    // Any window of this thread stands in for the gesture window: posted messages wait in its queue.
    HWND gestureWindow = CreateWindowExW(0, L"STATIC", L"gesture stand-in", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(gestureWindow, nullptr);
    FakeHub hub;
    HWND window = hub.Create(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hub.calls, Calls{"apply"});
    SendMessageW(window, kMsgHubGesturePhase, 1, 0x00200010);  // no gesture window: dropped
    hub.gesture = gestureWindow;
    SendMessageW(window, kMsgHubGesturePhase, 2, 0x00200010);
    MSG forwarded{};
    ASSERT_TRUE(PeekMessageW(&forwarded, gestureWindow, kMsgGestureInput, kMsgGestureInput, PM_REMOVE));
    EXPECT_EQ(forwarded.wParam, 2u);
    EXPECT_EQ(forwarded.lParam, 0x00200010);
    EXPECT_FALSE(PeekMessageW(&forwarded, gestureWindow, kMsgGestureInput, kMsgGestureInput, PM_REMOVE));
    hub.DestroyWindow();
    ::DestroyWindow(gestureWindow);
}

class FakeKeyEcho : public KeyEchoFrameMap {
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

class FakeTips : public TipsFrameMap {
public:
    int popupDestroyed = 0;

protected:
    bool HasToolkitWindow() const override { return false; }
    void DestroyPopup() override { ++popupDestroyed; }
};

TEST(FeatureFrameMapsTest, OverlaysNeverTakeActivationOrTheMouseAndTipsEndOnTheirTimer) {
    for (bool imeKnown : {true, false}) {
        FakeKeyEcho echo;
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

    FakeTips tips;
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
