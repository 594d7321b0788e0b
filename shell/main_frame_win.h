#pragma once
// The hidden main manager window: the UI thread's dispatch window, the receiver of the program's
// private messages, the owner of the feature windows and the place of the ordered teardown.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/config/config_section_listeners.h"
#include "app/frames/window_impl_win.h"
#include "app/runtime/main_frame_payloads.h"
#include "app/runtime/main_window_commands.h"
#include "shell/stop_order.h"

namespace quorv {

class ConfigManager;

struct ActionContext;
struct MainWindowServices;
class LanguageManager;
class LuaRunner;
class UiDispatcher;

// What the main window works with besides its configuration and languages; all outlive the window.
struct MainFrameLinks {
    // The services it starts, stops, refreshes and hands requests to, and the feature windows it opens.
    const MainWindowServices& services;
    // The runner of the actions it is handed, started with the features and stopped in the teardown.
    LuaRunner& luaRunner;
    // The UI dispatch: the window attaches itself when created, runs the posted tasks and detaches at the
    // start of its teardown.
    UiDispatcher& ui;
};

inline constexpr const wchar_t* kMainFrameClassName = L"Quorv_MainManager";
inline constexpr int kMainIconResource = 101;

class CMainFrame : public FrameWindowImpl, public MainWindowCommands {
public:
    // `config`: the store of the switches it applies and of the pause state; the languages give the settings
    // window its language list and active table. Both outlive the window.
    CMainFrame(ConfigManager& config, const LanguageManager& languages, MainFrameLinks links);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    int OnCreate();
    // The program's data folder (the device identity's and the last run's), set by start-up before Create.
    void SetDataFolder(std::filesystem::path dataFolder) { dataFolder_ = std::move(dataFolder); }
    // The first step of what creation leaves until the message loop runs (the process's OLE and GDI+
    // set-up); false ends the run: the features are not started and the main window is closed.
    void SetLoopStartStep(std::function<bool()> step) { loopStartStep_ = std::move(step); }
    // What the end of the Windows session runs after the main window's own teardown: the process's stop
    // order, which the message loop's end would run (the system ends the process once WM_ENDSESSION
    // returns, without a WM_DESTROY).
    // It is given the time limit the session's end keeps to.
    void SetSessionEndStep(std::function<void(const StopDeadline&)> step) { sessionEndStep_ = std::move(step); }
    // The session's end starts no step after `steps` and ends the process when one still runs at `hard`,
    // both counted from WM_ENDSESSION (3 s and 4 s unless set).
    void SetSessionEndLimits(std::chrono::milliseconds steps, std::chrono::milliseconds hard) {
        sessionEndStepLimit_ = steps;
        sessionEndHardLimit_ = hard;
    }
    LRESULT OnRunTask(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void* WindowHandle() const override { return Handle(); }
    void ShowSettings() override;
    void OnShowTip(const std::string& text, int durationMs, const std::string& placement) override;

    // Commands (main_frame_commands_win.cpp), on the UI thread unless noted.
    // Brings the keep-awake request up to date and sends the settings window the configuration, the
    // pause state, the hotkeys' registration and the schedules' runtime. The feature windows follow
    // the configuration's sections on their own (OnSectionsChanged).
    void ApplySettings() override;
    // Refreshes what reads the changed sections: keep-awake, tray icon, the hub's feature windows and
    // the texts and theme of the feature windows. The store calls it from the start of the features
    // until the teardown.
    void OnSectionsChanged(const ConfigSections& changed);
    void UpdateKeepAwake();
    void TogglePause() override;
    // The pause state saved in the configuration, applied at creation before the hooks start.
    void RestorePauseState();
    void ToggleDarkTheme() override;
    void SetDarkTheme(bool dark) override;
    void ShowGuide();
    void ShowPinMenu(POINT point, HWND pinWindow, HWND pinSurface);
    // target: the action context of the window to exclude, as the Lua runtime passes it.
    void ShowExcludeDialog(const ActionContext& target);
    void ShowQrCode(const std::string& text);

    // Frees every scheduled task still queued for the window, unrun.
    void DrainScheduleMessages(HWND window);
    // Posts a due scheduled task to the window (from the schedule worker); false when the post failed, in
    // which case the copy has been freed.
    bool PostScheduledTask(const ScheduleTaskContext& task);
    // The payloads the window's private messages carry, waiting between the post and the handling.
    MainFramePayloads& Payloads() { return payloads_; }

    bool IsClosing() const override { return closing_; }
    bool IsPaused() const override { return paused_; }
    DWORD ExecutionState() const { return executionState_; }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }

protected:
    const WindowClassInfo& ClassSpec() const override;

private:
    // The part of creation that runs as the message loop's first task, in the same order.
    void StartFeatures();
    void OnClose();
    void OnDestroy();
    void OnEndSession(bool ending);
    void DrainPrivateMessages();
    void SetIcons();

    void OnShowTipMessage(LPARAM token);
    void OnActionTextMessage(LPARAM token);
    void OnActionRunMessage(LPARAM token);
    void OnScheduledTaskMessage(LPARAM token);

    ConfigManager& config_;
    const LanguageManager& languages_;
    MainFrameLinks links_;
    MainFramePayloads payloads_;
    std::filesystem::path dataFolder_;
    bool paused_ = false;
    DWORD executionState_ = ES_CONTINUOUS;
    bool closing_ = false;
    std::function<bool()> loopStartStep_;
    std::function<void(const StopDeadline&)> sessionEndStep_;
    std::optional<StopDeadline> stopDeadline_;  // set at the session's end: the teardown keeps to it
    // Windows shows its "apps are preventing shutdown" screen about five seconds after the message.
    std::chrono::milliseconds sessionEndStepLimit_{3000};
    std::chrono::milliseconds sessionEndHardLimit_{4000};
    ConfigSubscription sectionsSubscription_;
};

}  // namespace quorv
