#pragma once
// Messages that a window of an elevated copy of the program accepts from processes at a lower integrity
// level: User Interface Privilege Isolation drops every other message above WM_USER (and registered
// ones such as "TaskbarCreated") sent or posted to it from there.

#include <windows.h>

#include <initializer_list>

namespace quorv {

// Lets each message through to `window` (ChangeWindowMessageFilterEx, MSGFLT_ALLOW); false when the
// window is gone or a call failed (then logged).
bool AllowFromLowerIntegrity(HWND window, std::initializer_list<UINT> messages);

}  // namespace quorv
