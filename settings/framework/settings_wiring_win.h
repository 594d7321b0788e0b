#pragma once
// Connects the settings window to start-up: its show and message entry for the features, the window's
// handle, statistics page and destroy for the main window and the interaction hub, and the hotkeys' silence
// while a hotkey is recorded. The window asks for the settings push and the scheduled tasks' status through
// the interfaces it is wired with, and runs the action editor's scripts on the runner it is given.

#include <functional>
#include <memory>
#include <utility>

#include "app/runtime/main_window_services.h"
#include "settings/framework/settings_window_environment.h"

namespace quorv {

class SettingsWindowController;
class ConfigManager;
class LanguageManager;
class LuaRunner;
class ResourceManager;
class ScheduleRuntimeQuery;
class SettingsApplier;
class ToolkitApplication;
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

    using FrameMaker = std::function<std::unique_ptr<SettingsWindowController>()>;
    // What makes the controller at the first show (WireSettingsWindow sets it).
    void SetFrameMaker(FrameMaker make) { make_ = std::move(make); }

    // Shows the window, its controller made when there is none (without a maker: a "not installed" log line only).
    void ShowSettingsWindow() override;
    // Hands the message to the controller while its window exists; dropped otherwise.
    void PostSettingsMessage(const nlohmann::json& message) override;
    void SettingsApplied(const SettingsPushed& pushed) override;
    // Writes what the window holds, destroys it and lets the controller go.
    void Destroy() override;
    // The window's handle (null while it has none) and whether it shows the statistics page.
    WindowRef SettingsWindow() const override;
    bool IsShowingInputStats() const override;

private:
    FrameMaker make_;
    std::unique_ptr<SettingsWindowController> frame_;
};

// What the settings window is wired with; every reference outlives the window.
struct SettingsWindowDeps {
    // Holds the controller the show makes.
    SettingsWindowOwner& owner;
    // What the window asks after a change (the settings push) and for the schedules' page.
    SettingsApplier& settingsPush;
    ScheduleRuntimeQuery& scheduleRuntime;
    // The runner of the action editor's runs.
    LuaRunner& luaRunner;
    // The UI thread's dispatch, and what makes the window's lumo window.
    UiPoster& ui;
    ToolkitApplication& toolkit;
    // The store the settings window shows and changes, the languages it shows and edits, the embedded files
    // its pages read.
    ConfigManager& config;
    LanguageManager& languages;
    const ResourceManager& resources;
    settings::SettingsDeviceRequests devices;
    settings::SettingsInputStatsRequests inputStats;
    // Where its version check downloads.
    PostJob postToIoPool;
    // The window's content with its pages.
    settings::ShellBuilder buildShell = &settings::BuildGenericShell;
};

void WireSettingsWindow(SettingsWindowDeps deps);

}  // namespace quorv
