#pragma once
// Puts the shell open, screenshot and window command handlers into the native dispatcher's pieces.

#include "actions/commands/desktop_system.h"
#include "actions/commands/screenshot_start.h"
#include "actions/native/native_services.h"

namespace quorv {

// Fills open, openTarget, screenshot, windowCommand, postWindowMessage and runWindowCommand; screenshots and
// crop locks are started on the given overlay, programs, windows and the tray through the given desktop (whose
// pieces, like the overlay, outlive the services).
void FillOpenAndWindowCommands(NativeServices& services, ScreenshotOverlay& overlay, const DesktopSystem& desktop);

}  // namespace quorv
