#include "actions/commands/default_native_services.h"

#include "actions/commands/input_and_config_commands.h"
#include "actions/commands/open_window_handlers.h"

namespace quorv {

NativeServices DefaultNativeServices() {
    NativeServices services = BuiltInNativeServices();
    FillInputInternalAndConfigCommands(services);
    FillOpenAndWindowCommands(services);
    return services;
}

}  // namespace quorv
