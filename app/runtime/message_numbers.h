#pragma once
// The first numbers of the system's private message ranges (WM_USER and WM_APP), spelled once for the
// program's own window messages: the input hooks' messages and the main window's. Portable.

namespace quorv {

inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned kWmApp = 0x8000;

}  // namespace quorv
