#pragma once
// The frame layer that feature windows share: the popup frame map (timers, the hosted toolkit window)
// and the overlays' window traits. Each feature's own message map
// lives beside the feature; each map does its own part (timers it kills, generation checks, fixed
// results) and calls the handlers, which the feature's own part supplies by deriving from the map.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "app/frames/window_impl_win.h"
#include "app/runtime/window_role.h"

namespace quorv {

inline constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE | HTCAPTION
inline constexpr WindowRole kOwnFrameRole = WindowRole::Service;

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

}  // namespace quorv
