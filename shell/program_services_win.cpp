#include "shell/program_services_win.h"

#include <optional>
#include <string>

#include "actions/commands/window_tray.h"
#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/config/config_sections.h"
#include "app/context/action_context.h"
#include "app/frames/window_impl_win.h"
#include "app/i18n/language_manager.h"
#include "app/telemetry/last_crash.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "capture/editor/image_editors_win.h"
#include "capture/pin/pin_windows_win.h"
#include "capture/qr/qr_code_controller_win.h"
#include "input/hotkeys/hotkey_frame_win.h"
#include "input/stats/input_stats_service.h"
#include "overlays/crop_lock/crop_lock_windows_win.h"
#include "overlays/exclude/exclude_controller_win.h"
#include "overlays/find_mouse/find_mouse_controller_win.h"
#include "overlays/gesture/gesture_controller_win.h"
#include "overlays/guide/guide_controller_win.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/keyecho/key_echo_controller_win.h"
#include "overlays/selection/selection_toolbar_controller_win.h"
#include "overlays/tips/tips_controller_win.h"
#include "overlays/tray/tray_controller_win.h"
#include "shell/config_problem_tip.h"

namespace quorv {
namespace {

// Long enough to read a path.
constexpr int kConfigProblemTipMs = 15000;

}  // namespace

void TrayWiring::CreateTray() {
    if (tray_.CreateTrayWindow() == nullptr) {
        LogFormat("[Startup] the tray window could not be created: {}", GetLastError());
        return;
    }
    trayWindows_.Set(&tray_);
}

void TrayWiring::DestroyTray() {
    trayWindows_.Set(nullptr);
    tray_.DestroyTrayWindow();
}

void TrayWiring::RefreshIcon() {
    tray_.RefreshTrayIcon();
}

IconRef TrayWiring::ReplaceIcon(IconRef smallIcon) {
    return IconRef(tray_.ReplaceTrayIcon(static_cast<HICON>(smallIcon.Get())));
}

bool HotkeyWindowWiring::CreateOnce() {
    return hotkeys_.CreateOnce();
}

nlohmann::json HotkeyWindowWiring::RegistrationStatus() const {
    return hotkeys_.Registry().status;
}

void HubWiring::CreateHub() {
    hub_.Create();
}

// The features follow their switches once the hub routes input to them, in the order they appear.
void HubWiring::ApplyHubSettings() {
    if (!hub_.IsWindow())
        return;
    features_.gesture.ApplySettings();
    features_.findMouse.ApplySettings();
    features_.keyEcho.ApplySettings();
    features_.selectionToolbar.ApplySettings();
}

WindowRef HubWiring::HubWindow() const {
    return WindowRef(hub_.Handle());
}

void HubWiring::RefreshFrames() {
    screenshot_.RefreshAppearance();
    pins_.RefreshAll();
    editors_.RefreshAll();
}

void HubWiring::DestroyHubWindows() {
    DestroyPinnedImages(pins_);
    editors_.DestroyAll();
    cropLocks_.CloseAll();
    features_.findMouse.DestroyWindow();
    features_.keyEcho.DestroyWindow();
    features_.gesture.DestroyWindow();
    screenshot_.DestroyWindows();
    features_.selectionToolbar.DestroyWindow();
    hub_.DestroyWindows();
}

bool InputStatsPageFeed::IsShowing() const {
    return mainWindow_.WindowHandle() != nullptr && settings_.IsShowingInputStats();
}

// The snapshot goes to the window that asked for it, and only while it still shows the page.
void InputStatsPageFeed::SendSnapshot() {
    void* window = settings_.SettingsWindow().Get();
    stats_.RequestSnapshot([this, window](nlohmann::json snapshot) {
        if (window == nullptr || !::IsWindow(static_cast<HWND>(window)) || settings_.SettingsWindow().Get() != window ||
            !IsShowing()) {
            return;
        }
        settings_.PostSettingsMessage(snapshot);
    });
}

void OwnedWindows::ShowGuide() {
    guide_.Show();
}

void OwnedWindows::RefreshOwned() {
    excludeDialog_.Refresh();
    guide_.Refresh();
    qrCodes_.RefreshAll();
}

void OwnedWindows::DestroyOwned() {
    tips_.Destroy();
    guide_.Close();
    qrCodes_.DestroyAll();
    excludeDialog_.Close();
}

// A value of another type reads as the default (logged once by the store): the guide shows once.
bool ConfigFirstRun::IsFirstRun() {
    return config_.GetBool(kGeneralSection, kFirstRunKey, true);
}

void ConfigFirstRun::ClearFirstRun() {
    config_.SetBool(kGeneralSection, kFirstRunKey, false);
}

void ConfigProblemNotice::ReportConfigProblem() {
    const std::optional<ConfigLoadProblem>& problem = config_.LoadProblem();
    if (!problem)
        return;
    // An unreadable file is the user's: the program has run here before.
    config_.SetBool(kGeneralSection, kFirstRunKey, false);
    const std::string text =
        ConfigProblemTip(*problem, languages_.Translate(kConfigUnreadableKeptKey, kConfigUnreadableKeptText),
                         languages_.Translate(kConfigUnreadableKey, kConfigUnreadableText));
    if (tips_.ShowTip(text, kConfigProblemTipMs, "bottom_right"))
        return;
    if (!tray_.ShowBalloon(L"Quorv", Utf8ToWide(text)))
        Log("[Startup] the configuration problem could be shown neither as a tip nor as a balloon");
}

void LastRunNotice::ReportLastRun(const std::filesystem::path& dataFolder) {
    const std::optional<std::string> line = TakeLastCrashLine(dataFolder);
    if (!line)
        return;
    LogFormat("[Startup] the last run ended in a crash: {}", line->empty() ? std::string("no details kept") : *line);
    const std::string text = LastRunCrashedTip(*line, languages_.Translate(kLastRunCrashedKey, kLastRunCrashedText));
    if (tips_.ShowTip(text, kConfigProblemTipMs, "bottom_right"))
        return;
    if (!tray_.ShowBalloon(L"Quorv", Utf8ToWide(text)))
        Log("[Startup] the last run's crash could be shown neither as a tip nor as a balloon");
}

ActionContext ForegroundContextCapture::CaptureForeground() {
    ActionContext context;
    context.CaptureForeground(windows_);
    return context;
}

void SettingsPushToMainWindow::ApplySettings() {
    if (mainWindow_.WindowHandle() != nullptr)
        mainWindow_.ApplySettings();
}

void LanguageListMerge::CompleteLanguageList() {
    languages_.CompletePendingMerge();
}

}  // namespace quorv
