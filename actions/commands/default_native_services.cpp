#include "actions/commands/default_native_services.h"

#include "actions/commands/input_and_config_commands.h"
#include "actions/commands/open_window_handlers.h"

namespace quorv {

NativeServices DefaultNativeServices(ConfigManager& config, ScreenshotOverlay& screenshotOverlay,
                                     const NativeServiceWindows& features, MainWindowCommands& mainWindow,
                                     const Translator& texts, const DesktopSystem& desktop, ErrorReports& reports) {
    NativeServices services =
        BuiltInNativeServices(features.tips, features.qrCodes, texts, desktop.brightness, reports, desktop.clipboard);
    // Shell open first: input playback's screenshot keys hand their request to it.
    FillOpenAndWindowCommands(services, screenshotOverlay, desktop);
    FillInputInternalAndConfigCommands(services, config, features.settingsPush, features.excludeDialog, mainWindow,
                                       desktop.windows, reports, desktop.clipboard);
    return services;
}

}  // namespace quorv
