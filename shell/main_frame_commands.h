#pragma once
// The main window's commands that decide from plain values: the keep-awake flags, what a change of
// configuration sections refreshes, what the settings window learns of a push, and the scheduled-task
// run (which needs no member of the window).

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_section_listeners.h"
#include "app/runtime/main_frame_payloads.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/settings_window_channel.h"

namespace quorv {

class ConfigManager;
class LuaRunner;
class MainWindowCommands;
class SettingsWindowChannel;
class UiPoster;

// The system's execution-state flags.
inline constexpr std::uint32_t kExecutionContinuous = 0x80000000u;
inline constexpr std::uint32_t kExecutionDisplayRequired = 0x2u;
inline constexpr std::uint32_t kExecutionSystemRequired = 0x1u;

std::uint32_t KeepAwakeFlags(bool keepDisplayOn, bool preventSleep);

// What the main window brings up to date when sections of the configuration change.
struct SectionRefreshes {
    // The keep-awake request (general).
    bool keepAwake = false;
    // The tray icon shown or hidden (general).
    bool trayIcon = false;
    // The hub's feature windows made or removed by their switches, and the spotlight's look (the
    // switched features' sections; general for the theme).
    bool hubSettings = false;
    // Texts and theme of the main window's own windows and of the image windows (general: the
    // language and the theme).
    bool featureWindows = false;

    bool operator==(const SectionRefreshes&) const = default;
};
SectionRefreshes RefreshesForChangedSections(const ConfigSections& changed);
// The sections whose changes the main window listens to.
ConfigSections MainWindowSections();

// What the settings window learns after every push of the settings, from the hotkey registry's status
// array: the "state" text of each element (empty for an element without one; none when it is no array).
SettingsPushed PushedToSettings(const nlohmann::json& hotkeyStatus);

// The script a due scheduled task runs: the task of the "schedule" section whose action is the
// context's, and the script of the element of "actions" of that name. Empty script: failure says why.
struct ScheduledTaskScript {
    std::string script;
    std::string failure;
};
ScheduledTaskScript FindScheduledTaskScript(const nlohmann::json& config, const ScheduleTaskContext& task);

// Queues the task's action on the Lua runner as a scheduled run: the foreground window's context
// (which `foreground` captures) and the task's id; true when queued. A task that cannot run is reported failed to
// `schedules`. UI thread.
bool RunScheduledTask(const ConfigManager& config, LuaRunner& lua, ScheduleControl& schedules,
                      ForegroundContextSource& foreground, const ScheduleTaskContext& task);

// The main window's run of a due task: RunScheduledTask on the given objects, which outlive it.
class ScheduledTaskDispatch final : public ScheduledTaskRun {
public:
    ScheduledTaskDispatch(const ConfigManager& config, LuaRunner& lua, ScheduleControl& schedules,
                          ForegroundContextSource& foreground)
        : config_(config), lua_(lua), schedules_(schedules), foreground_(foreground) {}
    bool RunTask(const ScheduleTaskContext& task) override;

private:
    const ConfigManager& config_;
    LuaRunner& lua_;
    ScheduleControl& schedules_;
    ForegroundContextSource& foreground_;
};

// The schedule runtime status for the settings window, posted to `settingsWindow` while the main
// window exists; callable from any thread (handed to the UI thread through `ui`). Only an object with
// at least one member is passed on. The main window and the settings window outlive the UI thread's queue.
void BroadcastScheduleRuntime(nlohmann::json runtime, const MainWindowCommands& mainWindow,
                              SettingsWindowChannel& settingsWindow, UiPoster& ui);

}  // namespace quorv
