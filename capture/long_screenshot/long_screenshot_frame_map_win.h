#pragma once
// The long-screenshot window's message map: its life cycle, the worker's processing results (freed
// when the window is gone), toolbar commands, rebuilds and timers.

#include <windows.h>

#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"
#include "capture/long_screenshot/long_screenshot_messages.h"

namespace quorv {

inline constexpr UINT kMsgLongCaptureProcessDone = kLongScreenshotResultMessage;
inline constexpr UINT kMsgLongCaptureToolbar = kLongScreenshotCommandMessage;
inline constexpr UINT kMsgLongCaptureSaved = kLongScreenshotSavedMessage;
inline constexpr UINT kMsgLongCaptureRebuild = kLongScreenshotRebuildMessage;

class LongScreenshotFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual int OnCreate() = 0;
    virtual void DestroyOutlines() = 0;
    virtual void StopWorker() = 0;
    // Frees the result record of a processing-done message removed unread.
    virtual void FreeProcessResult(WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    virtual LRESULT OnProcessDone(WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual LRESULT OnResultHandled(WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual LRESULT OnToolbarCommand(WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual void BuildContent() = 0;
    // After the surface generation advanced: the surface widget, the state, the frame list and
    // the stitched image.
    virtual void ResetOnDestroy() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override {
        return {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_NOREDIRECTIONBITMAP | WS_EX_TOOLWINDOW | WS_EX_TOPMOST};
    }
    std::uint64_t captureGeneration_ = 0;
    std::uint64_t surfaceGeneration_ = 0;
};

}  // namespace quorv
