#pragma once
// The private messages the exclusion dialog's content posts to its window (WM_APP + n).

namespace quorv {

inline constexpr unsigned kExcludeMsgChoice = 0x8000 + 0x422;  // wParam choice index, lParam toolkit window
inline constexpr unsigned kExcludeMsgDrag = 0x8000 + 0x423;    // lParam toolkit window

}  // namespace quorv
