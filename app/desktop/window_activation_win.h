#pragma once
// The live system calls of ActivateTargetWindow.

#include <windows.h>

#include "app/i18n/translator.h"

namespace quorv::Utils {

// ActivateTargetWindow with the system's foreground window; true when target's root is in front.
bool ActivateWindowForInput(HWND target);

// Logs that the target of a flow (e.g. "GestureFrame") stayed behind and its action did not run,
// and tells the user with a tip in the texts' language.
void ReportTargetNotActivated(HWND target, const char* flow, const Translator& texts);

}  // namespace quorv::Utils
