#pragma once
// The key echo overlay's message map: input-method mode queries, timers and releasing its surface.

#include <windows.h>

#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"

namespace quorv {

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

}  // namespace quorv
