#pragma once
// Connects the settings window to start-up: the main window's show, message and destroy seams, the
// statistics page query of the interaction hub, and the hotkeys' silence while a hotkey is recorded.

#include "app/runtime/app_services.h"
#include "settings/framework/settings_window_environment.h"

namespace quorv {

// buildShell: the settings window's content with its pages.
void WireSettingsWindow(AppServices& services, settings::SettingsDeviceRequests devices,
                        settings::SettingsInputStatsRequests inputStats,
                        settings::ShellBuilder buildShell = &settings::BuildGenericShell);

// True while the settings window exists and records a hotkey (the hotkey window ignores presses then).
bool SettingsWindowRecordsHotkey();

}  // namespace quorv
