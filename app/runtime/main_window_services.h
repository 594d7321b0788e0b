#pragma once
// What the main window starts, stops and asks: one small interface per service, each implemented by
// the object that does the work (or a small adapter in start-up's wiring) and handed to the main
// window by reference. Windows and icons cross these headers as opaque references; only the Windows
// code on either side turns them into handles.

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/main_frame_payloads.h"
#include "app/runtime/settings_window_channel.h"
#include "app/runtime/window_role.h"

namespace quorv {

class ExcludeDialogShower;
class QrCodeShower;
class ScheduleRuntimeQuery;
class TipShower;

// A system object reference that platform-free code only passes on: never dereferenced here.
template <typename Tag>
class OpaqueRef {
public:
    OpaqueRef() = default;
    explicit OpaqueRef(void* value) : value_(value) {}
    void* Get() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }
    bool operator==(const OpaqueRef&) const = default;

private:
    void* value_ = nullptr;
};
using WindowRef = OpaqueRef<struct WindowRefTag>;
using IconRef = OpaqueRef<struct IconRefTag>;

// Marks the program's own windows for the input hooks' probes (Service: the program's frames).
class WindowRoleSetter {
public:
    virtual ~WindowRoleSetter() = default;
    // True when set.
    virtual bool SetRole(WindowRef window, WindowRole role) = 0;
};

// The language list's completion from the built-in list, which the load leaves until the message loop
// runs.
class LanguageListCompletion {
public:
    virtual ~LanguageListCompletion() = default;
    virtual void CompleteLanguageList() = 0;
};

// The tray icon's window.
class TrayIconControl {
public:
    virtual ~TrayIconControl() = default;
    virtual void CreateTray() = 0;
    virtual void DestroyTray() = 0;
    virtual void RefreshIcon() = 0;
    // Puts a new small icon into the tray icon (updating a shown one); returns the icon it replaced.
    virtual IconRef ReplaceIcon(IconRef smallIcon) = 0;
};

// The global hotkeys' window.
class HotkeyWindowControl {
public:
    virtual ~HotkeyWindowControl() = default;
    // True when the window exists afterwards.
    virtual bool CreateOnce() = 0;
    // The status array, one object per hotkey list entry.
    virtual nlohmann::json RegistrationStatus() const = 0;
};

// The interaction hub and the frames it hosts (key echo, screenshot, long screenshot, pinned images,
// image editors).
class HubControl {
public:
    virtual ~HubControl() = default;
    virtual void CreateHub() = 0;
    virtual void ApplyHubSettings() = 0;
    // The hub's window, which receives the input hooks' events (null while it has none).
    virtual WindowRef HubWindow() const = 0;
    virtual void RefreshFrames() = 0;
    virtual void DestroyHubWindows() = 0;
};

// The low-level input hooks.
class InputHookControl {
public:
    virtual ~InputHookControl() = default;
    // hookTarget: the window the hooks post their events to.
    virtual void StartHooks(WindowRef hookTarget) = 0;
    virtual void StopHooks() = 0;
    virtual void SetPaused(bool paused) = 0;
};

// Device sharing over the local network.
class DeviceSharingControl {
public:
    virtual ~DeviceSharingControl() = default;
    virtual void Start(const std::filesystem::path& dataFolder) = 0;
    virtual void Stop() = 0;
};

// The input statistics' recording.
class InputStatsControl {
public:
    virtual ~InputStatsControl() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

// The first-run flag of the configuration: asked once, then cleared.
class FirstRunFlag {
public:
    virtual ~FirstRunFlag() = default;
    virtual bool IsFirstRun() = 0;
    virtual void ClearFirstRun() = 0;
};

// Tells the user when their configuration file could not be read (which also clears the first-run
// flag: the program has run here before).
class ConfigProblemReporter {
public:
    virtual ~ConfigProblemReporter() = default;
    virtual void ReportConfigProblem() = 0;
};

// Tells the user when the last run ended in a crash (the line it left in the data folder).
class LastRunReporter {
public:
    virtual ~LastRunReporter() = default;
    virtual void ReportLastRun(const std::filesystem::path& dataFolder) = 0;
};

// The settings window as the main window and the hub see it: its show and messages, and these.
class SettingsWindowControl : public SettingsWindowChannel {
public:
    // Null while it has no window.
    virtual WindowRef SettingsWindow() const = 0;
    // Whether it shows the statistics page.
    virtual bool IsShowingInputStats() const = 0;
    // Writes what the window holds and destroys it.
    virtual void Destroy() = 0;
};

// The main window's own feature windows: tips, the first-run guide, QR code windows and the exclusion
// dialog.
class OwnedWindowsControl {
public:
    virtual ~OwnedWindowsControl() = default;
    virtual void ShowGuide() = 0;
    // Rebuilds the exclusion dialog, the guide and the QR code windows.
    virtual void RefreshOwned() = 0;
    // Destroys tips, guide, QR code windows and the exclusion dialog, in that order.
    virtual void DestroyOwned() = 0;
};

// The menu of a pinned image.
class PinMenuControl {
public:
    virtual ~PinMenuControl() = default;
    virtual void ShowMenuAt(int x, int y, WindowRef pinWindow, WindowRef pinSurface) = 0;
};

// Edge and corner triggers: runs one configured action text.
class ActionTextRunner {
public:
    virtual ~ActionTextRunner() = default;
    virtual void RunActionText(const std::string& actionText) = 0;
};

// The foreground window's action context.
class ForegroundContextSource {
public:
    virtual ~ForegroundContextSource() = default;
    virtual ActionContext CaptureForeground() = 0;
};

using ScheduleTaskRunner = std::function<void(const ScheduleTaskContext&)>;

// The scheduled tasks' worker.
class ScheduleControl {
public:
    virtual ~ScheduleControl() = default;
    virtual void Start() = 0;
    // Who receives the due tasks (the main window, which runs them on the UI thread).
    virtual void SetTaskRunner(ScheduleTaskRunner runner) = 0;
    virtual void Reload() = 0;
    virtual void Shutdown() = 0;
    // Reports the dispatch of a due task (only while the worker exists).
    virtual void MarkTaskStarted(const ScheduleTaskContext& task) = 0;
    // A run that could not start.
    virtual void FailTask(const std::string& taskId, const std::string& message) = 0;
};

// Runs a due task's action: looks it up and queues it on the Lua runner; true when queued.
class ScheduledTaskRun {
public:
    virtual ~ScheduledTaskRun() = default;
    virtual bool RunTask(const ScheduleTaskContext& task) = 0;
};

// Everything the main window talks to, each by the interface it uses; the objects outlive the window.
struct MainWindowServices {
    WindowRoleSetter& windowRoles;
    LanguageListCompletion& languages;
    TrayIconControl& tray;
    HotkeyWindowControl& hotkeys;
    HubControl& hub;
    InputHookControl& inputHooks;
    DeviceSharingControl& deviceSharing;
    InputStatsControl& inputStats;
    FirstRunFlag& firstRun;
    ConfigProblemReporter& configProblem;
    LastRunReporter& lastRun;
    SettingsWindowControl& settingsWindow;
    OwnedWindowsControl& ownedWindows;
    PinMenuControl& pinMenu;
    ActionTextRunner& actionTexts;
    ScheduleControl& schedules;
    ScheduledTaskRun& scheduledTasks;
    // The scheduled tasks' runtime status, sent to the settings window with each settings push.
    ScheduleRuntimeQuery& scheduleRuntime;
    // The feature windows it opens for its messages and commands.
    TipShower& tips;
    QrCodeShower& qrCodes;
    ExcludeDialogShower& excludeDialog;
};

}  // namespace quorv
