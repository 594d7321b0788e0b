#pragma once
// Message maps of the feature frames that the main window and the interaction hub own (the hotkey
// window's and the exclusion dialog's live beside their features in input/). Each map
// does its own part (timers it kills, generation checks, fixed results) and calls the handlers,
// which the feature's own part supplies by deriving from the map.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "app/frames/window_impl_win.h"

namespace quorv {

// Messages a frame's own widgets, animations and workers post to it.
inline constexpr UINT kMsgGestureInput = WM_APP + 1;
inline constexpr UINT kMsgCaptureStart = WM_APP + 2;
inline constexpr UINT kMsgLongCaptureProcessDone = WM_APP + 3;
inline constexpr UINT kMsgCaptureResultHandled = WM_APP + 4;
inline constexpr UINT kMsgPinMenuCommand = WM_APP + 0x425;
inline constexpr UINT kMsgGuideStep = WM_APP + 0x440;
inline constexpr UINT kMsgGuideDrag = WM_APP + 0x441;
inline constexpr UINT kMsgGuideRebuild = WM_APP + 0x442;
inline constexpr UINT kMsgGestureRefresh = WM_APP + 0x450;
inline constexpr UINT kMsgFindMouseHideFinished = WM_APP + 0x451;
inline constexpr UINT kMsgFindMouseRefresh = WM_APP + 0x452;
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

class PinMenuFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual LRESULT OnMenuCommand(WPARAM row, LPARAM menuToken) = 0;
    virtual void ForgetPinTarget() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
    std::uint64_t menuGeneration_ = 0;
};

class SettingsFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual int Install() = 0;
    virtual void RequestClose() = 0;
    virtual void BuildContent() = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    // After the timers are killed: state documents, flags, generations, the toolkit window, the
    // shared object, the texts and the route, in that order.
    virtual void ResetOnDestroy() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
};

class GuideFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;
    int Step() const { return step_; }
    std::uint64_t BuildGeneration() const { return buildGeneration_; }

protected:
    virtual HWND ToolkitWindow() const = 0;
    virtual void BuildContent() = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
    std::uint64_t buildGeneration_ = 0;
    int step_ = 0;
};

class TipsFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override {
        return {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST};
    }
};

// The overlay frames' declared traits.
inline constexpr DWORD kOverlayStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
inline constexpr DWORD kOverlayExStyle =
    WS_EX_NOACTIVATE | WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;

class FindMouseFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;
    // Read by the mouse hook without locks.
    std::atomic<std::uint8_t> shown{0};
    std::atomic<bool> closing{false};
    std::uint64_t Generation() const { return generation_; }

protected:
    virtual void OnTimer(UINT_PTR id) = 0;
    virtual LRESULT OnRefreshAppearance(WPARAM wParam) = 0;
    virtual void HidePopupAndStopRendering() = 0;
    virtual void TrimIdleResources() = 0;
    virtual void ReleaseSurface() = 0;
    virtual void ClearShake() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {kOverlayStyle, kOverlayExStyle}; }
    HWND recordedWindow_ = nullptr;
    std::uint64_t generation_ = 0;
};

class KeyEchoFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;
    static constexpr int kImeModeUndetermined = -1;
    int ImeMode() const { return imeMode_; }
    bool visible = false;

protected:
    virtual bool QueryImeNativeMode(int& mode) = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    virtual void ReleaseSurface() = 0;
    virtual void ClearState() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {kOverlayStyle, kOverlayExStyle}; }
    int imeMode_ = kImeModeUndetermined;
};

class GestureFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual void OnTimer(UINT_PTR id) = 0;
    virtual LRESULT OnGestureInput(WPARAM phase, LPARAM point) = 0;
    virtual LRESULT OnRefreshAppearance(WPARAM wParam) = 0;
    // After the toolkit window went: the surface widget, the state and the trail.
    virtual void ResetOnDestroy() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {kOverlayStyle, kOverlayExStyle}; }
};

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
