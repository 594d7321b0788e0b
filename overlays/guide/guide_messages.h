#pragma once
// The private messages the first-run guide's content posts to its window (WM_APP + n).

namespace quorv {

inline constexpr unsigned kGuideStepMessage = 0x8000 + 0x440;  // wParam: 0..3 go to step, 4 next, 5 close
inline constexpr unsigned kGuideDragMessage = 0x8000 + 0x441;

}  // namespace quorv
