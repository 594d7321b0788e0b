#pragma once
// The find-mouse spotlight's message map: hiding, refreshing its appearance, timers and trimming when idle.

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"
#include "overlays/find_mouse/find_mouse_messages.h"
#include "overlays/hub/feature_messages_win.h"

namespace quorv {

inline constexpr UINT kMsgFindMouseHideFinished = kFindMouseHideFinishedMessage;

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

}  // namespace quorv
