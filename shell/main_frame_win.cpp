#include "shell/main_frame_win.h"

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/frames/message_filter_win.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/tip_shower.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/debug_log.h"
#include "shell/machine_folder.h"
#include "shell/main_frame_commands.h"
#include "shell/process_clock_win.h"
#include "shell/stop_order.h"

namespace quorv {
namespace {

constexpr WindowRole kMainWindowRole = WindowRole::Service;
constexpr wchar_t kDialogClassName[] = L"#32770";

// Removes every queued message of one number for the window and hands each lParam to drop.
template <typename Drop>
void DrainQueued(HWND window, UINT message, Drop drop) {
    MSG queued{};
    while (PeekMessageW(&queued, window, message, message, PM_REMOVE)) {
        drop(static_cast<std::uintptr_t>(queued.lParam));
    }
}

BOOL CALLBACK CloseOwnDialog(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) {
        wchar_t className[32] = {};
        if (GetClassNameW(window, className, 32) > 0 && wcscmp(className, kDialogClassName) == 0) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    return TRUE;
}

BOOL CALLBACK HideOwnWindow(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window)) {
        ShowWindow(window, SW_HIDE);
    }
    return TRUE;
}

}  // namespace

CMainFrame::CMainFrame(ConfigManager& config, const LanguageManager& languages, MainFrameLinks links)
    : config_(config), languages_(languages), links_(links) {}

QUORV_WINDOW_CLASS(CMainFrame, kMainFrameClassName, 0, IDC_ARROW, COLOR_WINDOW, nullptr)

BOOL CMainFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            result = OnCreate();
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            return TRUE;
        case WM_CLOSE:
            OnClose();
            return TRUE;
        case WM_QUERYENDSESSION:
            result = TRUE;  // nothing to ask the user: everything is saved when the session ends
            return TRUE;
        case WM_ENDSESSION:
            OnEndSession(wParam != FALSE);
            return TRUE;
        case kMsgShowSettings:
            ShowSettings();
            return TRUE;
        case kMsgShowTip:
            OnShowTipMessage(lParam);
            return TRUE;
        case kMsgRunActionText:
            OnActionTextMessage(lParam);
            return TRUE;
        case kMsgRunActionScript:
            OnActionRunMessage(lParam);
            return TRUE;
        case kMsgRunScheduledTask:
            OnScheduledTaskMessage(lParam);
            return TRUE;
        case kMsgRunUiTask: {
            BOOL handled = TRUE;
            result = OnRunTask(message, wParam, lParam, handled);
            return handled;
        }
        default:
            return FALSE;
    }
}

int CMainFrame::OnCreate() {
    links_.services.windowRoles.SetRole(WindowRef(Handle()), kMainWindowRole);
    links_.ui.Attach(Handle());
    // A second copy started without elevation asks an elevated copy to open its settings.
    AllowFromLowerIntegrity(Handle(), {kMsgShowSettings});
    SetIcons();
    // The rest waits for the message loop: the loop runs this before anything posted later.
    if (!links_.ui.PostToUi([this] { StartFeatures(); })) {
        StartFeatures();
    }
    return 0;
}

void CMainFrame::StartFeatures() {
    if (closing_) {
        return;
    }
    if (loopStartStep_ && !loopStartStep_()) {
        Log("[MainFrame] start-up cannot go on; closing");
        PostMessage(WM_CLOSE);
        return;
    }
    const MainWindowServices& services = links_.services;
    sectionsSubscription_ = config_.ListenToSections(
        MainWindowSections(), [this](const ConfigSections& changed) { OnSectionsChanged(changed); });
    services.languages.CompleteLanguageList();
    services.tray.CreateTray();
    RestorePauseState();
    services.tray.RefreshIcon();
    ApplySettings();
    if (!services.hotkeys.CreateOnce()) {
        LogFormat("[MainFrame] hotkey window could not be created: {}", GetLastError());
    }
    services.hub.CreateHub();
    services.hub.ApplyHubSettings();
    links_.luaRunner.Start();
    services.inputStats.Start();
    // The device identity is bound to this computer: it stays out of a data folder synced to others.
    services.deviceSharing.Start(PrepareMachineFolder(dataFolder_));
    services.inputHooks.StartHooks(services.hub.HubWindow());
    services.configProblem.ReportConfigProblem();
    services.lastRun.ReportLastRun(dataFolder_);
    if (services.firstRun.IsFirstRun()) {
        services.ownedWindows.ShowGuide();
        services.firstRun.ClearFirstRun();
    }
    LogFormat("[Startup] deferred start-up finished {} ms after the process started", MillisecondsSinceProcessStart());
}

void CMainFrame::SetIcons() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto load = [instance](int width, int height) {
        return static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(kMainIconResource), IMAGE_ICON, width, height, 0));
    };
    if (HICON small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON))) {
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    if (HICON big = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))) {
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
}

LRESULT CMainFrame::OnRunTask(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    links_.ui.RunPosted(static_cast<std::uintptr_t>(lParam));
    return 0;
}

void CMainFrame::ShowSettings() {
    Log("[MainFrame] asked to open the settings window");
    links_.services.settingsWindow.ShowSettingsWindow();
}

void CMainFrame::OnShowTip(const std::string& text, int durationMs, const std::string& placement) {
    links_.services.tips.ShowTip(text, durationMs, placement);
}

void CMainFrame::OnShowTipMessage(LPARAM token) {
    if (auto tip = payloads_.tips.Take(static_cast<std::uintptr_t>(token))) {
        OnShowTip(tip->text, tip->durationMs, tip->placement);
    }
}

void CMainFrame::OnActionTextMessage(LPARAM token) {
    if (auto text = payloads_.actionTexts.Take(static_cast<std::uintptr_t>(token))) {
        std::string action = std::move(*text);
        text.reset();
        links_.services.actionTexts.RunActionText(action);
    }
}

void CMainFrame::OnActionRunMessage(LPARAM token) {
    auto request = payloads_.actionRuns.Take(static_cast<std::uintptr_t>(token));
    if (!request || request->script.empty()) {
        return;
    }
    HWND target = reinterpret_cast<HWND>(request->window);
    if (target != nullptr && ::IsWindow(target)) {
        SetForegroundWindow(target);
        LogFormat("[MainFrame] action target window {:#x}", request->window);
    }
    links_.luaRunner.RunAction(request->script, request->context);
}

void CMainFrame::OnScheduledTaskMessage(LPARAM token) {
    auto task = payloads_.scheduleTasks.Take(static_cast<std::uintptr_t>(token));
    if (!task) {
        return;
    }
    const MainWindowServices& services = links_.services;
    services.schedules.Start();
    services.schedules.MarkTaskStarted(*task);
    services.scheduledTasks.RunTask(*task);
}

void CMainFrame::DrainScheduleMessages(HWND window) {
    DrainQueued(window, kMsgRunScheduledTask, [this](std::uintptr_t token) { payloads_.scheduleTasks.Take(token); });
}

void CMainFrame::OnClose() {
    if (closing_) {
        return;
    }
    closing_ = true;
    Log("[MainFrame] closing");
    links_.services.schedules.Shutdown();
    DrainScheduleMessages(Handle());
    EnumWindows(&CloseOwnDialog, 0);
    EnumWindows(&HideOwnWindow, 0);
    DestroyWindow();
}

void CMainFrame::OnEndSession(bool ending) {
    if (!ending || closing_) {
        return;
    }
    Log("[MainFrame] the Windows session ends; stopping as on exit");
    // The close's teardown (settings draft, statistics, device sharing, hooks, windows hidden to the tray and
    // crop-locked windows), then the process's stop order: the message loop never runs again. The system
    // ends the process a few seconds after this message whatever it does, so both keep to a time limit: a
    // step that cannot start in time is skipped, and one that runs past the limit ends the process.
    const auto now = StopDeadline::Clock::now();
    StopWatchdog watchdog(now + sessionEndHardLimit_, [](std::string_view step) {
        LogFormat("[MainFrame] the session's end ran out of time in \"{}\"; ending the process", step);
        TerminateProcess(GetCurrentProcess(), 0);
    });
    StopDeadline deadline;
    deadline.at = now + sessionEndStepLimit_;
    deadline.starting = [&watchdog](std::string_view step) { watchdog.Running(step); };
    stopDeadline_ = deadline;
    OnClose();
    if (sessionEndStep_) {
        sessionEndStep_(deadline);
    }
}

void CMainFrame::OnDestroy() {
    sectionsSubscription_.Reset();
    const MainWindowServices& services = links_.services;
    const std::vector<LifecycleStep> steps{
        {"Lua runner", [this] { links_.luaRunner.Stop(); }},
        {"settings window", [&services] { services.settingsWindow.Destroy(); }},
        {"device sharing", [&services] { services.deviceSharing.Stop(); }},
        {"UI dispatch window", [this] { links_.ui.Attach(nullptr); }},
        {"keep-awake request",
         [this] {
             SetThreadExecutionState(ES_CONTINUOUS);
             executionState_ = ES_CONTINUOUS;
         }},
        {"input hooks", [&services] { services.inputHooks.StopHooks(); }},
        {"schedules", [&services] { services.schedules.Shutdown(); }},
        {"input statistics", [&services] { services.inputStats.Stop(); }},
        {"owned feature windows", [&services] { services.ownedWindows.DestroyOwned(); }},
        {"tray menu window", [&services] { services.tray.DestroyTray(); }},
        {"interaction hub windows", [&services] { services.hub.DestroyHubWindows(); }},
        {"pending private messages", [this] { DrainPrivateMessages(); }},
    };
    if (stopDeadline_) {
        RunLifecycleStepsBefore("teardown", steps, *stopDeadline_);
    } else {
        RunLifecycleSteps("teardown", steps);
    }
    PostQuitMessage(0);
}

void CMainFrame::DrainPrivateMessages() {
    HWND window = Handle();
    MainFramePayloads& payloads = payloads_;
    DrainQueued(window, kMsgShowTip, [&payloads](std::uintptr_t token) { payloads.tips.Take(token); });
    DrainQueued(window, kMsgRunActionText, [&payloads](std::uintptr_t token) { payloads.actionTexts.Take(token); });
    DrainQueued(window, kMsgRunActionScript, [&payloads](std::uintptr_t token) { payloads.actionRuns.Take(token); });
    DrainScheduleMessages(window);
    UiDispatcher& ui = links_.ui;
    DrainQueued(window, kMsgRunUiTask, [&ui](std::uintptr_t token) { ui.DiscardPosted(token); });
    // Payloads whose message never arrived (or was removed by someone else) go too.
    payloads.tips.Clear();
    payloads.actionTexts.Clear();
    payloads.actionRuns.Clear();
    payloads.scheduleTasks.Clear();
    ui.DiscardPending();
}

bool CMainFrame::PostScheduledTask(const ScheduleTaskContext& task) {
    HWND window = Handle();
    if (window == nullptr) {
        return false;
    }
    const std::uintptr_t token = payloads_.scheduleTasks.Add(task);
    if (::PostMessageW(window, kMsgRunScheduledTask, 0, static_cast<LPARAM>(token))) {
        return true;
    }
    payloads_.scheduleTasks.Take(token);
    return false;
}

}  // namespace quorv
