#pragma once
// The screenshot window's message map: its life cycle, the right button that closes it during a
// capture, the shortcut keys the keyboard hook posts (input/hooks/hook_messages.h) and the results of
// a capture, checked against the capture they belong to.

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"
#include "capture/screenshot/screenshot_messages.h"

namespace quorv {

class ScreenshotFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;
    std::uint64_t CaptureGeneration() const { return captureGeneration_.load(); }

protected:
    virtual bool IsCaptureActive() const = 0;
    virtual void Close() = 0;
    virtual void BeginRightClickClose() = 0;
    virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    virtual LRESULT OnStartCapture(WPARAM mode) = 0;
    virtual void HandleShortcutKey(WPARAM key, bool repeat, bool ctrl, bool shift) = 0;
    virtual void ActivateSurface() = 0;
    virtual void ClearResultPending() = 0;
    virtual void ClearCaptureRequested() = 0;
    // After the toolkit window went: the surface widget, the capture flags, the text and the list.
    virtual void ResetOnDestroy() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override {
        return {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST};
    }
    HWND recordedWindow_ = nullptr;
    std::atomic<std::uint64_t> captureGeneration_{0};
};

}  // namespace quorv
