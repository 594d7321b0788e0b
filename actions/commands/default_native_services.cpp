#include "actions/commands/default_native_services.h"

#include "actions/commands/input_and_config_commands.h"
#include "actions/commands/open_window_handlers.h"

namespace quorv {

NativeServices DefaultNativeServices(ConfigManager& config, const ScreenshotOverlayServices& screenshotOverlay,
                                     FeatureServices& features, const MainWindowLink& mainWindow,
                                     const Translator& texts, ErrorReports& reports) {
    NativeServices services = BuiltInNativeServices(features, texts, reports);
    // Shell open first: input playback's screenshot keys hand their request to it.
    FillOpenAndWindowCommands(services, screenshotOverlay);
    FillInputInternalAndConfigCommands(services, config, features, mainWindow, reports);
    return services;
}

}  // namespace quorv
