#pragma once
// The private messages the long-screenshot window receives from its worker and its panel (WM_APP + n).

namespace quorv {

// A job's answer (wParam 0, lParam the record).
inline constexpr unsigned kLongScreenshotResultMessage = 0x8000 + 3;
// The save dialog's answer (wParam 1 when the image was saved, lParam the capture's number).
inline constexpr unsigned kLongScreenshotSavedMessage = 0x8000 + 4;
// A panel command (wParam the command, lParam the build's generation).
inline constexpr unsigned kLongScreenshotCommandMessage = 0x8000 + 0x460;
// Rebuild the panel after a settings change.
inline constexpr unsigned kLongScreenshotRebuildMessage = 0x8000 + 0x461;

}  // namespace quorv
