#pragma once
// Fills the input playback, internal and configuration command families of the native services.

#include "actions/native/native_services.h"

namespace quorv {

class ConfigManager;
class ErrorReports;
class ExcludeDialogShower;
class MainWindowCommands;
class SettingsApplier;
class WindowSystem;
namespace Utils {
class ClipboardOwner;
}

// The internal and configuration commands work on `config`, push the settings to the windows through
// `settingsPush` and open the exclusion dialog through `excludeDialog`; input playback and the internal
// commands re-target their record through `windows`; the clipboard is written with `clipboard`'s window and
// its failures go to the reports. All outlive the handlers.
void FillInputInternalAndConfigCommands(NativeServices& services, ConfigManager& config, SettingsApplier& settingsPush,
                                        ExcludeDialogShower& excludeDialog, MainWindowCommands& mainWindow,
                                        WindowSystem& windows, ErrorReports& reports, Utils::ClipboardOwner& clipboard);

}  // namespace quorv
