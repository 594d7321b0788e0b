#pragma once
// What the program's own windows share: the overlays' window traits, the role of a frame that hosts a toolkit
// window, and the system command that moves a window by its caption.

#include <windows.h>

#include "app/runtime/window_role.h"

namespace quorv {

inline constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE | HTCAPTION
inline constexpr WindowRole kOwnFrameRole = WindowRole::Service;

// The overlay frames' declared traits.
inline constexpr DWORD kOverlayStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
inline constexpr DWORD kOverlayExStyle =
    WS_EX_NOACTIVATE | WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;

}  // namespace quorv
