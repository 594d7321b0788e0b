#include "actions/commands/input_and_config_commands.h"

#include "actions/commands/config_actions.h"
#include "actions/commands/input_playback.h"
#include "actions/commands/internal_commands.h"
#include "actions/native/native_actions.h"

namespace quorv {

void FillInputInternalAndConfigCommands(NativeServices& services, ConfigManager& config, SettingsApplier& settingsPush,
                                        ExcludeDialogShower& excludeDialog, MainWindowCommands& mainWindow,
                                        WindowSystem& windows, ErrorReports& reports,
                                        Utils::ClipboardOwner& clipboard) {
    InputPlaybackSystem playback = PlatformInputPlayback();
    playback.refreshTarget = [&windows](ActionContext& context) { NativeActions::RefreshTarget(context, windows); };
    FillInputPlaybackCommands(services, std::move(playback));
    FillInternalCommands(services, DefaultInternalCommandHost(config, services, settingsPush, excludeDialog, mainWindow,
                                                              windows, reports, clipboard));
    FillConfigCommands(services, DefaultConfigActionHost(config, settingsPush));
}

}  // namespace quorv
