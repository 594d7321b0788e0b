#pragma once
// Connects the settings window to start-up: the main window's show, message and destroy seams, the
// statistics page query of the interaction hub, and the hotkeys' silence while a hotkey is recorded.

#include "app/runtime/app_services.h"
#include "settings/framework/settings_window_environment.h"

namespace quorv {

void WireSettingsWindow(AppServices& services, settings::SettingsDeviceRequests devices);

}  // namespace quorv
