#pragma once
// Connects the settings window to start-up: the features' show and message seams, the window's handle,
// statistics page and destroy for the main window and the interaction hub, and the hotkeys' silence while
// a hotkey is recorded. The window asks the settings push and the scheduled tasks' status of the same
// feature services, and runs the action editor's scripts on the linked runner.

#include <functional>
#include <memory>

#include "app/runtime/feature_services.h"
#include "app/runtime/main_window_services.h"
#include "settings/framework/settings_window_environment.h"

namespace quorv {

class SettingsWindowController;
class ConfigManager;
class LanguageManager;
class LuaRunnerLink;
class ResourceManager;
class UiPoster;

// Holds the settings window's controller from its first show to the destroy. UI thread.
class SettingsWindowOwner final : public SettingsWindowControl {
public:
    SettingsWindowOwner();
    ~SettingsWindowOwner() override;
    SettingsWindowOwner(const SettingsWindowOwner&) = delete;
    SettingsWindowOwner& operator=(const SettingsWindowOwner&) = delete;

    // The controller while there is one (null before the first show and after the destroy).
    SettingsWindowController* Current() const { return frame_.get(); }
    // The controller while its window exists.
    SettingsWindowController* Live() const;
    // True while the settings window exists and records a hotkey (the hotkey window ignores presses then).
    bool RecordsHotkey() const;

    // Shows the window, its controller made by `make` when there is none.
    void Show(const std::function<std::unique_ptr<SettingsWindowController>()>& make);
    // Writes what the window holds, destroys it and lets the controller go.
    void Destroy() override;
    // The window's handle (null while it has none) and whether it shows the statistics page.
    WindowRef SettingsWindow() const override;
    bool IsShowingInputStats() const override;

private:
    std::unique_ptr<SettingsWindowController> frame_;
};

// owner: holds the controller the show makes; config: the store the settings window shows and changes;
// languages: the ones it shows and edits; resources: the embedded files its pages read; the services and
// the runner's link; ui: the UI thread's dispatch (all outlive it); buildShell: the window's content with
// its pages.
void WireSettingsWindow(SettingsWindowOwner& owner, FeatureServices& services, const LuaRunnerLink& luaRunner,
                        UiPoster& ui, ConfigManager& config, LanguageManager& languages,
                        const ResourceManager& resources, settings::SettingsDeviceRequests devices,
                        settings::SettingsInputStatsRequests inputStats,
                        settings::ShellBuilder buildShell = &settings::BuildGenericShell);

}  // namespace quorv
