#pragma once
// Start-up steps that are plain system calls.

#include <windows.h>

namespace quorv {

// Starts this executable again with administrator rights and the given parameters (the relaunch
// marker included by the caller); does not wait. True when the shell started it.
bool RelaunchSelf(const wchar_t* commandLine);
// Per-monitor v2 awareness, else per-monitor, else system awareness; logs the mode that was set.
void EnableDpiAwareness();

}  // namespace quorv
