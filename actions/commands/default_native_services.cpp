#include "actions/commands/default_native_services.h"

#include "actions/commands/input_and_config_commands.h"
#include "actions/commands/open_window_handlers.h"

namespace quorv {

NativeServices DefaultNativeServices(const ScreenshotOverlayServices& screenshotOverlay) {
    NativeServices services = BuiltInNativeServices();
    // Shell open first: input playback's screenshot keys hand their request to it.
    FillOpenAndWindowCommands(services, screenshotOverlay);
    FillInputInternalAndConfigCommands(services);
    return services;
}

}  // namespace quorv
