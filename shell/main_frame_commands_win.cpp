// The main window's commands: the settings push, keep-awake, pause, theme and the feature windows
// it opens on request. All on the UI thread.

#include <string>
#include <utility>

#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/config/config_sections.h"
#include "app/i18n/language_manager.h"
#include "app/runtime/exclude_dialog_shower.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/qr_code_shower.h"
#include "app/runtime/schedule_runtime_query.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/debug_log.h"
#include "app/util/utils_shell_win.h"
#include "shell/main_frame_commands.h"
#include "shell/main_frame_win.h"

namespace quorv {
namespace {

constexpr int kPausedIconResource = 102;

HICON LoadIconAt(int resource, int width, int height) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_ICON, width, height, 0));
}

// Running or paused icon in the tray and on the main window. Nothing changes when the icon cannot
// be loaded.
void SwapPauseIcons(CMainFrame& frame, const MainFrameLinks& links, bool paused) {
    const int resource = paused ? kPausedIconResource : kMainIconResource;
    HICON small = LoadIconAt(resource, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    if (small == nullptr) {
        return;
    }
    HICON trayPrevious = static_cast<HICON>(links.services.tray.ReplaceIcon(IconRef(small)).Get());
    HICON windowPrevious = nullptr;
    if (frame.IsWindow()) {
        windowPrevious =
            reinterpret_cast<HICON>(frame.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)));
        if (HICON big = LoadIconAt(resource, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))) {
            // The replaced large icon is ours alone.
            if (HICON old =
                    reinterpret_cast<HICON>(frame.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)))) {
                DestroyIcon(old);
            }
        }
    }
    if (trayPrevious != nullptr && trayPrevious != small) {
        DestroyIcon(trayPrevious);
    }
    // The window's previous small icon is the tray's previous one after the first swap.
    if (windowPrevious != nullptr && windowPrevious != trayPrevious && windowPrevious != small) {
        DestroyIcon(windowPrevious);
    }
}

}  // namespace

void CMainFrame::ApplySettings() {
    const MainWindowServices& services = links_.services;
    SettingsWindowChannel& settingsWindow = services.settingsWindow;
    UpdateKeepAwake();
    settingsWindow.SettingsApplied(PushedToSettings(services.hotkeys.RegistrationStatus()));

    services.scheduleRuntime.QueryRuntime([this, &settingsWindow, &ui = links_.ui](nlohmann::json runtime) {
        BroadcastScheduleRuntime(std::move(runtime), *this, settingsWindow, ui);
    });
}

void CMainFrame::OnSectionsChanged(const ConfigSections& changed) {
    if (closing_) {
        return;
    }
    const MainWindowServices& services = links_.services;
    const SectionRefreshes refresh = RefreshesForChangedSections(changed);
    if (refresh.keepAwake) {
        UpdateKeepAwake();
    }
    if (refresh.hubSettings) {
        services.hub.ApplyHubSettings();
    }
    if (refresh.trayIcon) {
        services.tray.RefreshIcon();
    }
    if (refresh.featureWindows) {
        services.ownedWindows.RefreshOwned();
        services.hub.RefreshFrames();
    }
}

void CMainFrame::UpdateKeepAwake() {
    const DWORD flags = KeepAwakeFlags(config_.GetBool(kGeneralSection, kKeepDisplayOnKey, false),
                                       config_.GetBool(kGeneralSection, kPreventSleepKey, false));
    if (flags == executionState_) {
        return;
    }
    if (SetThreadExecutionState(flags) != 0) {
        executionState_ = flags;
    } else {
        LogFormat("[MainFrame] keep-awake request {:#x} failed: {}", flags, GetLastError());
    }
}

void CMainFrame::RestorePauseState() {
    paused_ = config_.GetBool(kGeneralSection, kPausedKey, false);
    links_.services.inputHooks.SetPaused(paused_);
    if (paused_) {
        Log("[MainFrame] starting paused");
        SwapPauseIcons(*this, links_, true);
    }
}

void CMainFrame::TogglePause() {
    paused_ = !paused_;
    links_.services.inputHooks.SetPaused(paused_);
    // Kept in the configuration like every other switch, so the state survives a restart.
    if (!config_.SetBool(kGeneralSection, kPausedKey, paused_)) {
        Log("[MainFrame] the pause state could not be saved");
    }
    LogFormat("[MainFrame] {}", paused_ ? "paused" : "resumed");

    SwapPauseIcons(*this, links_, paused_);
}

void CMainFrame::ToggleDarkTheme() {
    if (!Utils::SetDarkTheme(!Utils::IsDarkTheme())) {
        Log("[MainFrame] the theme could not be switched");
    }
}

void CMainFrame::SetDarkTheme(bool dark) {
    if (!Utils::SetDarkTheme(dark)) {
        LogFormat("[MainFrame] the theme could not be set to {}", dark ? "dark" : "light");
    }
}

void CMainFrame::ShowGuide() {
    links_.services.ownedWindows.ShowGuide();
}

void CMainFrame::ShowPinMenu(POINT point, HWND pinWindow, HWND pinSurface) {
    links_.services.pinMenu.ShowMenuAt(point.x, point.y, WindowRef(pinWindow), WindowRef(pinSurface));
}

void CMainFrame::ShowExcludeDialog(const ActionContext& target) {
    links_.services.excludeDialog.ShowExcludeDialog(target);
}

void CMainFrame::ShowQrCode(const std::string& text) {
    if (closing_) {
        return;
    }
    links_.services.qrCodes.ShowQrCode(text);
}

}  // namespace quorv
