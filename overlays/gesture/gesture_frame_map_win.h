#pragma once
// The gesture overlay's message map: gesture phases from the hub, appearance refreshes and timers.

#include <windows.h>

#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"
#include "overlays/hub/feature_messages_win.h"

namespace quorv {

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

}  // namespace quorv
