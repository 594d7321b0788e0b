#include "capture/screenshot/screenshot_frame_map_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/hooks/hook_messages.h"

namespace quorv {
namespace {

using ScreenshotMapCalls = std::vector<std::string>;

class FakeScreenshotMap : public ScreenshotFrameMap {
public:
    ScreenshotMapCalls calls;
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

TEST(ScreenshotFrameMapTest, ScreenshotIgnoresResultsOfAnOldCaptureAndRightClicksWhenIdle) {
    FakeScreenshotMap frame;
    HWND window = frame.Create(nullptr);
    ASSERT_NE(window, nullptr);
    const LPARAM generation = static_cast<LPARAM>(frame.CaptureGeneration());
    SendMessageW(window, kMsgCaptureResultHandled, 1, generation - 1);
    EXPECT_TRUE(frame.calls.empty());
    SendMessageW(window, kMsgCaptureResultHandled, 0, generation);
    SendMessageW(window, kMsgCaptureResultHandled, 1, generation);
    SendMessageW(window, kScreenshotShortcutMsg, 0x43, 0x2 | 0x4);
    EXPECT_EQ(frame.calls, (ScreenshotMapCalls{"pending cleared", "activate", "pending cleared", "close", "key 67 c"}));
    EXPECT_EQ(SendMessageW(window, kMsgCaptureStart, 2, 0), 102);

    frame.calls.clear();
    SendMessageW(window, WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(frame.calls.empty()) << "no capture: right button not taken";
    frame.active = true;
    SendMessageW(window, WM_RBUTTONDOWN, 0, 0);
    SendMessageW(window, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(frame.calls, ScreenshotMapCalls{"right close"});
    frame.DestroyWindow();
    EXPECT_EQ(frame.CaptureGeneration(), static_cast<std::uint64_t>(generation) + 1);
}

}  // namespace
}  // namespace quorv
