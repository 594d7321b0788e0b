#pragma once
// Connects the input hooks to the start-up seams: the main window starts them with the interaction
// hub's window and stops them in its teardown. While no hub is built, a hidden stand-in window on the
// UI thread receives the hook messages and writes each to the debug log.

#include <windows.h>

#include "app/startup/app_services.h"

namespace quorv {

void WireInputHooks(AppServices& services);

// The stand-in receiver (UI thread). Create returns the existing window on a second call.
HWND CreateHookEventLogWindow();
void DestroyHookEventLogWindow();

}  // namespace quorv
