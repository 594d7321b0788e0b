#pragma once
// Connects the settings window to start-up: the main window's show, message and destroy seams, the
// statistics page query of the interaction hub, and the hotkeys' silence while a hotkey is recorded. The
// window asks the settings push and the scheduled tasks' status of the same services, and runs the action
// editor's scripts on the linked runner.

#include "app/runtime/app_services.h"
#include "settings/framework/settings_window_environment.h"

namespace quorv {

class CSettingsFrame;
class ConfigManager;
class LanguageManager;
class LuaRunnerLink;
class ResourceManager;

// config: the store the settings window shows and changes; languages: the ones it shows and edits;
// resources: the embedded files its pages read; the services and the runner's link (all outlive it);
// buildShell: the window's content with its pages.
void WireSettingsWindow(AppServices& services, const LuaRunnerLink& luaRunner, ConfigManager& config,
                        LanguageManager& languages, const ResourceManager& resources,
                        settings::SettingsDeviceRequests devices,
                        settings::SettingsInputStatsRequests inputStats,
                        settings::ShellBuilder buildShell = &settings::BuildGenericShell);

// The settings frame while the program has one (null before the first show and after the destroy).
CSettingsFrame* CurrentSettingsFrame();
// True while the settings window exists and records a hotkey (the hotkey window ignores presses then).
bool SettingsWindowRecordsHotkey();

}  // namespace quorv
