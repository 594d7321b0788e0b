#pragma once
// The live system calls of ActivateTargetWindow.

#include <windows.h>

#include <functional>
#include <string>

#include "app/i18n/translator.h"

namespace quorv::Utils {

// Shows a tip to the user: its text, how long, and where ("bottom_right").
using TipShower = std::function<void(const std::string& text, int durationMs, const std::string& placement)>;

// ActivateTargetWindow with the system's foreground window; true when target's root is in front.
bool ActivateWindowForInput(HWND target);

// Logs that the target of a flow (e.g. "GestureFrame") stayed behind and its action did not run,
// and tells the user with a tip in the texts' language shown by showTip (empty: the log only).
void ReportTargetNotActivated(HWND target, const char* flow, const Translator& texts, const TipShower& showTip);

}  // namespace quorv::Utils
