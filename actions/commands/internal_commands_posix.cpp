// Native stand-in: the steps that need Windows are missing, so those commands do nothing and log.
#include "actions/commands/internal_commands.h"

namespace quorv {

void AddPlatformInternalCommands(InternalCommandHost&, const ConfigManager&, MainWindowCommands&, ErrorReports&,
                                 Utils::ClipboardOwner&) {}

}  // namespace quorv
