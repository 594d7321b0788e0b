#pragma once
// The private message the spotlight's surface posts to its window (WM_APP + 0x451).

namespace quorv {

// The hide animation ended (wParam: the animation's generation).
inline constexpr unsigned kFindMouseHideFinishedMessage = 0x8000 + 0x451;

}  // namespace quorv
