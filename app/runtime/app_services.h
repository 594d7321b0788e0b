#pragma once
// The program's services, each reached through one seam (see seam.h), grouped by the code that
// calls them: start-up and its stop order, the main window, and the features below start-up.
// Start-up owns the one set (main_win.cpp's ProgramObjects), fills it with the services' own wiring
// and hands it, or the part a caller uses, by reference.

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runtime/feature_services.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_frame_payloads.h"
#include "app/runtime/seam.h"

namespace quorv {

using ScheduleTaskRunner = std::function<void(const ScheduleTaskContext&)>;
using Path = std::filesystem::path;

// What start-up (InitServices, RunApplication) and the stop order call.
struct StartupServices {
    // Services started by InitServices, in this order.
    Seam<void()> loadResources{"resource archive load"};
    Seam<void(const Path&)> loadConfig{"configuration load"};
    Seam<void(const Path&)> initTelemetry{"error reports init"};
    Seam<void(const Path&)> loadLanguages{"language tables load"};
    Seam<void()> reloadGestureRules{"gesture rules reload"};
    // The language list's completion from the built-in list, which the load leaves until the
    // message loop runs.
    Seam<void()> completeLanguages{"language tables completion"};

    // Schedules.
    Seam<void()> startSchedules{"schedules start"};
    Seam<void(ScheduleTaskRunner)> setScheduleTaskRunner{"schedules task runner"};
    Seam<void()> reloadSchedules{"schedules reload"};
    Seam<void()> shutdownSchedules{"schedules shutdown"};

    // The Lua runner (null from the seam: a stand-in that logs is used).
    Seam<std::unique_ptr<LuaRunner>(const std::string& workerName)> makeLuaRunner{"Lua runner"};

    // Services stopped after the message loop.
    Seam<void()> stopBrightnessWorker{"brightness worker stop"};
    Seam<void()> shutdownSaveDialogs{"save dialog queue shutdown"};
    Seam<void()> shutdownTelemetry{"error reports shutdown"};
};

// What the main window and its commands call.
struct MainWindowServices {
    // Reports the dispatch of a due task to the schedule worker (only while it exists).
    Seam<void(const ScheduleTaskContext&)> markScheduleTaskStarted{"schedules task started"};
    // Looks the task's action up and queues it on the Lua runner; true when queued.
    Seam<bool(const ScheduleTaskContext&)> runScheduledTask{"scheduled task run"};

    // Window role property (role 1 for the program's own frames); true when set.
    Seam<bool(void* window, int role)> setWindowRole{"window role"};

    // Services the main window starts and stops.
    Seam<void()> createTrayWindow{"tray menu window create"};
    Seam<void()> destroyTrayWindow{"tray menu window destroy"};
    Seam<bool()> createHotkeyWindow{"hotkey window create"};
    Seam<void()> createInteractionHub{"interaction hub create"};
    Seam<void()> applyInteractionHubSettings{"interaction hub settings"};
    Seam<void*()> interactionHubWindow{"interaction hub window"};
    Seam<void()> destroyInteractionHubWindows{"interaction hub windows destroy"};
    Seam<void()> startInputStats{"input statistics start"};
    Seam<void()> stopInputStats{"input statistics stop"};
    Seam<void(const Path&)> startDeviceSharing{"device sharing start"};
    Seam<void()> stopDeviceSharing{"device sharing stop"};
    Seam<void(void* hookTarget)> startInputHooks{"input hooks start"};
    Seam<void()> stopInputHooks{"input hooks stop"};
    // First-run guide: asked once, then cleared in the configuration.
    Seam<bool()> isFirstRun{"first-run flag"};
    Seam<void()> clearFirstRun{"first-run flag clear"};
    Seam<void()> showGuide{"first-run guide"};
    // Tells the user when their configuration file could not be read (before the first-run check, which
    // it clears then: the program has run here before).
    Seam<void()> reportConfigProblem{"configuration problem report"};

    // The main window's owned feature windows.
    Seam<void()> destroySettingsWindow{"settings window destroy"};
    // Tips, guide, QR code windows and the exclusion dialog, in that order.
    Seam<void()> destroyOwnedFrames{"owned feature windows destroy"};

    // Edge and corner triggers: runs one configured action text.
    Seam<void(const std::string& actionText)> executeActionText{"action text"};

    // The main window's commands (main_frame_commands_win.cpp) reach these features through them.
    Seam<void()> refreshTrayIcon{"tray icon refresh"};
    // Puts a new small icon into the tray icon (updating a shown one); returns the icon it replaced.
    Seam<void*(void* smallIcon)> replaceTrayIcon{"tray icon swap"};
    // The input hooks' paused flag.
    Seam<void(bool paused)> setInputPaused{"input hooks pause"};
    // The settings window's handle (null while it has none) and whether it shows the statistics page.
    Seam<void*()> settingsWindow{"settings window handle"};
    Seam<bool()> isShowingInputStats{"settings statistics page"};
    // The global hotkeys' status array, one object per hotkey list entry.
    Seam<nlohmann::json()> hotkeyRegistrationStatus{"hotkey registration status"};
    // Rebuild requests to the main window's own frames: exclusion dialog, guide, QR code windows.
    Seam<void()> refreshOwnedFrames{"owned feature windows refresh"};
    // The hub's frames: key echo, screenshot, long screenshot, pinned images, image editors.
    Seam<void()> refreshHubFrames{"interaction hub windows refresh"};
    Seam<void(int x, int y, void* pinWindow, void* pinSurface)> showPinMenu{"pin menu"};
    // Scheduled tasks: a run that could not start, and the foreground window's action context in its
    // JSON form.
    Seam<void(const std::string& taskId, const std::string& message)> failScheduleTask{"schedule task failure"};
    Seam<nlohmann::json()> captureForegroundContext{"foreground action context"};
};

// Every seam, as main_win.cpp and the services' wiring fill them.
struct AppServices : StartupServices, MainWindowServices, FeatureServices {};

}  // namespace quorv
