#pragma once
// The system's windows, window control, shell and screen brightness, with no tray list, as tests of the
// program's command set hand them.

#include "actions/commands/desktop_system.h"
#include "actions/commands/shell_launcher.h"
#include "actions/commands/window_commands.h"
#include "actions/commands/window_tray.h"
#include "app/context/window_system.h"
#include "app/desktop/utils_brightness.h"

namespace quorv::testing {

inline DesktopSystem PlatformDesktopWithoutTray() {
    static const TrayWindowListLink noTray;
    static Utils::BrightnessService brightness;
    return {PlatformWindowSystem(), PlatformWindowControl(), PlatformShellLauncher(), brightness, noTray};
}

}  // namespace quorv::testing
