#include "actions/commands/input_and_config_commands.h"

#include "actions/commands/config_actions.h"
#include "actions/commands/input_playback.h"
#include "actions/commands/internal_commands.h"

namespace quorv {

void FillInputInternalAndConfigCommands(NativeServices& services, ConfigManager& config, FeatureServices& features,
                                        const MainWindowLink& mainWindow, ErrorReports& reports) {
    FillInputPlaybackCommands(services, PlatformInputPlayback());
    FillInternalCommands(services, DefaultInternalCommandHost(config, services, features, mainWindow, reports));
    FillConfigCommands(services, DefaultConfigActionHost(config, features));
}

}  // namespace quorv
