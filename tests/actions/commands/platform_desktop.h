#pragma once
// The system's windows, window control, shell and screen brightness, with no tray list and a clipboard
// owner of no UI thread (no main window is attached to its dispatch), and the program's windows as stand-ins,
// as tests of the program's command set hand them.

#include "actions/commands/default_native_services.h"
#include "actions/commands/desktop_system.h"
#include "actions/commands/shell_launcher.h"
#include "actions/commands/window_commands.h"
#include "actions/commands/window_tray.h"
#include "app/context/window_system.h"
#include "app/desktop/clipboard_owner.h"
#include "app/desktop/utils_brightness.h"
#include "app/runtime/stand_in_services.h"
#include "app/runtime/ui_dispatch.h"

namespace quorv::testing {

inline DesktopSystem PlatformDesktopWithoutTray() {
    static const TrayWindowListLink noTray;
    static Utils::BrightnessService brightness;
    static UiDispatcher noUiWindow;
    static Utils::ClipboardOwner clipboard{noUiWindow};
    return {PlatformWindowSystem(), PlatformWindowControl(), PlatformShellLauncher(), brightness, noTray, clipboard};
}

// Tips, QR codes, the settings push and the exclusion dialog that only log "not installed".
inline NativeServiceWindows StandInProgramWindows() {
    static StandInTipShower tips;
    static StandInQrCodeShower qrCodes;
    static StandInSettingsApplier settingsPush;
    static StandInExcludeDialog excludeDialog;
    return {tips, qrCodes, settingsPush, excludeDialog};
}

}  // namespace quorv::testing
