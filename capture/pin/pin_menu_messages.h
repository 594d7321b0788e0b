#pragma once
// The private message a pin menu row posts to the menu window (WM_APP + 0x425).

namespace quorv {

// The row choice: wParam the row index, lParam the menu token.
inline constexpr unsigned kPinMenuCommandMessage = 0x8000 + 0x425;

}  // namespace quorv
