#include "actions/commands/default_native_services.h"

#include "actions/commands/input_and_config_commands.h"
#include "actions/commands/open_window_handlers.h"

namespace quorv {

NativeServices DefaultNativeServices(ConfigManager& config) {
    NativeServices services = BuiltInNativeServices();
    FillInputInternalAndConfigCommands(services, config);
    FillOpenAndWindowCommands(services);
    return services;
}

}  // namespace quorv
