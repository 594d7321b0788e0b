#pragma once
// The native services the program runs with: the built-in handlers and every command family.

#include "actions/commands/desktop_system.h"
#include "actions/commands/screenshot_start.h"
#include "actions/native/native_services.h"

namespace quorv {

class ConfigManager;
class ErrorReports;
class ExcludeDialogShower;
class MainWindowCommands;
class QrCodeShower;
class SettingsApplier;
class TipShower;
class Translator;

// The program's windows the handlers open or push the settings to, each by the interface it uses.
struct NativeServiceWindows {
    TipShower& tips;
    QrCodeShower& qrCodes;
    SettingsApplier& settingsPush;
    ExcludeDialogShower& excludeDialog;
};

// The built-in handlers, shell open and screenshot, window, input playback, internal and
// configuration commands, the last over `config`; the screenshot starts go to the given overlay and the
// tips, QR codes, settings push and exclusion dialog to the given windows, the main window's commands
// to `mainWindow`, the translations to the given texts, programs, windows and the tray to the
// given desktop, the clipboard's failures to the reports (all outlive the set). Start-up owns the
// program's set and hands it to the script host.
NativeServices DefaultNativeServices(ConfigManager& config, ScreenshotOverlay& screenshotOverlay,
                                     const NativeServiceWindows& features, MainWindowCommands& mainWindow,
                                     const Translator& texts, const DesktopSystem& desktop, ErrorReports& reports);

}  // namespace quorv
