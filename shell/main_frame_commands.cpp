#include "shell/main_frame_commands.h"
#include "app/config/config_keys.h"
#include "app/config/config_sections.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/config/config_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/settings_window_channel.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

using json = nlohmann::json;

std::string StringMember(const json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const json* ArrayMember(const json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

bool FailScheduledTask(ScheduleControl& schedules, const ScheduleTaskContext& task, const std::string& message) {
    LogFormat("[MainFrame] scheduled task '{}' ({}) not run: {}", task.id, task.action, message);
    schedules.FailTask(task.id, message);
    return false;
}

}  // namespace

SectionRefreshes RefreshesForChangedSections(const ConfigSections& changed) {
    auto has = [&changed](const char* section) {
        return std::find(changed.begin(), changed.end(), section) != changed.end();
    };
    SectionRefreshes refresh;
    const bool general = has(kGeneralSection);
    refresh.keepAwake = general;
    refresh.trayIcon = general;
    refresh.featureWindows = general;
    refresh.hubSettings = general || has(kGestureSection) || has(kKeyEchoSection) || has(kFindMouseSection) ||
                          has(kSelectionToolbarSection);
    return refresh;
}

ConfigSections MainWindowSections() {
    return {kGeneralSection, kGestureSection, kKeyEchoSection, kFindMouseSection, kSelectionToolbarSection};
}

std::uint32_t KeepAwakeFlags(bool keepDisplayOn, bool preventSleep) {
    std::uint32_t flags = kExecutionContinuous;
    if (keepDisplayOn)
        flags |= kExecutionDisplayRequired;
    if (preventSleep)
        flags |= kExecutionSystemRequired;
    return flags;
}

SettingsPushed PushedToSettings(const json& hotkeyStatus) {
    SettingsPushed pushed;
    if (!hotkeyStatus.is_array()) {
        return pushed;
    }
    pushed.hotkeyStates.reserve(hotkeyStatus.size());
    for (const json& element : hotkeyStatus) {
        pushed.hotkeyStates.push_back(StringMember(element, "state"));
    }
    return pushed;
}

ScheduledTaskScript FindScheduledTaskScript(const json& config, const ScheduleTaskContext& task) {
    const json* schedule =
        config.is_object() && config.contains(kScheduleSection) ? &config[kScheduleSection] : nullptr;
    const json* tasks = schedule != nullptr ? ArrayMember(*schedule, kScheduleTasksKey) : nullptr;
    if (tasks == nullptr) {
        return {{}, "the configuration has no scheduled tasks"};
    }
    const json* entry = nullptr;
    for (const json& candidate : *tasks) {
        if (candidate.is_object() && StringMember(candidate, "action") == task.action) {
            entry = &candidate;
            break;
        }
    }
    if (entry == nullptr) {
        return {{}, "the task is no longer configured"};
    }
    const std::string action = StringMember(*entry, "action");
    if (action.empty()) {
        return {{}, "the task has no action"};
    }
    // The task names an action; what runs is that action's script.
    const json* actions = ArrayMember(config, "actions");
    if (actions != nullptr) {
        for (const json& candidate : *actions) {
            if (candidate.is_object() && StringMember(candidate, "name") == action) {
                std::string script = StringMember(candidate, "script");
                if (script.empty()) {
                    return {{}, "the task's action has an empty script"};
                }
                return {std::move(script), {}};
            }
        }
    }
    return {{}, "no action of the task's name exists"};
}

bool RunScheduledTask(const ConfigManager& config, LuaRunner& lua, ScheduleControl& schedules,
                      ForegroundContextSource& foreground, const ScheduleTaskContext& task) {
    ScheduledTaskScript found;
    try {
        found = FindScheduledTaskScript(config.GetConfig(), task);
    } catch (const std::exception& e) {
        found.failure = e.what();
    }
    if (found.script.empty()) {
        return FailScheduledTask(schedules, task, found.failure);
    }
    lua.RunAction(found.script, ActionTarget(ScheduledRun{foreground.CaptureForeground(), task.id}));
    return true;
}

bool ScheduledTaskDispatch::RunTask(const ScheduleTaskContext& task) {
    return RunScheduledTask(config_, lua_, schedules_, foreground_, task);
}

void BroadcastScheduleRuntime(json runtime, const MainWindowCommands& mainWindow, SettingsWindowChannel& settingsWindow,
                              UiPoster& ui) {
    if (!runtime.is_object() || runtime.empty()) {
        return;
    }
    const bool handed = ui.RunOnUi([runtime = std::move(runtime), &mainWindow, &settingsWindow] {
        if (mainWindow.WindowHandle() != nullptr) {
            settingsWindow.PostSettingsMessage(runtime);
        }
    });
    if (!handed) {
        Log("[MainFrame] schedule status not delivered: no UI thread");
    }
}

}  // namespace quorv
