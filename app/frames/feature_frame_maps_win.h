#pragma once
// The frame layer that feature windows share: the popup frame map (timers, the hosted toolkit window),
// the overlays' window traits and the long-screenshot window's map. Each feature's own message map
// lives beside the feature; each map does its own part (timers it kills, generation checks, fixed
// results) and calls the handlers, which the feature's own part supplies by deriving from the map.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "app/frames/window_impl_win.h"

namespace quorv {

// Messages a frame's own widgets, animations and workers post to it.
inline constexpr UINT kMsgCaptureStart = WM_APP + 2;
inline constexpr UINT kMsgLongCaptureProcessDone = WM_APP + 3;
inline constexpr UINT kMsgCaptureResultHandled = WM_APP + 4;
inline constexpr UINT kMsgLongCaptureToolbar = WM_APP + 0x460;
inline constexpr UINT kMsgLongCaptureRebuild = WM_APP + 0x461;

inline constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE | HTCAPTION
inline constexpr int kOwnFrameRole = 1;

// Common calls of frames that host a toolkit window.
class PopupFrameMap : public WindowImpl {
protected:
    virtual bool HasToolkitWindow() const = 0;
    virtual void DestroyPopup() = 0;  // the toolkit window goes, the host stays
    // SetTimer; a seam so that its failure can be shown.
    virtual bool ArmTimer(UINT_PTR id, UINT milliseconds);
    void KillTimers(std::initializer_list<UINT_PTR> ids);
};

// The overlay frames' declared traits.
inline constexpr DWORD kOverlayStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
inline constexpr DWORD kOverlayExStyle =
    WS_EX_NOACTIVATE | WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;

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
