#pragma once
// The private messages the screenshot window receives from its own toolbar and workers (WM_APP + n).

namespace quorv {

// Start a capture (wParam the mode; answers the mode's result).
inline constexpr unsigned kMsgCaptureStart = 0x8000 + 2;
// A capture's result was used (wParam 1 when the window closes, lParam the capture's generation).
inline constexpr unsigned kMsgCaptureResultHandled = 0x8000 + 4;

}  // namespace quorv
