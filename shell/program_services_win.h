#pragma once
// The small adapters through which the main window reaches the program's objects, and the features the main
// window, where an object does not implement the interface itself: each holds the objects it calls, which
// outlive it.

#include "app/runtime/main_window_commands.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/settings_applier.h"
#include "capture/screenshot_wiring_win.h"
#include "overlays/hub/hub_inputs.h"

namespace quorv {

class ExcludeController;
class FindMouseFeature;
class GestureFeature;
class InputStatsService;
class KeyEchoFeature;
class SelectionToolbarFeature;
class GuideController;
class CHotkeyFrame;
class CInteractionFrame;
class TrayController;
class ConfigManager;
class CropLockWindows;
class ImageEditors;
class LanguageManager;
class PinWindows;
class QrCodeWindows;
class TipsController;
class TrayWindowListLink;
class WindowSystem;

// The tray window; the list of windows hidden to the tray is handed to the window commands while it exists.
class TrayWiring final : public TrayIconControl {
public:
    TrayWiring(TrayController& tray, TrayWindowListLink& trayWindows) : tray_(tray), trayWindows_(trayWindows) {}
    void CreateTray() override;
    void DestroyTray() override;
    void RefreshIcon() override;
    IconRef ReplaceIcon(IconRef smallIcon) override;

private:
    TrayController& tray_;
    TrayWindowListLink& trayWindows_;
};

class HotkeyWindowWiring final : public HotkeyWindowControl {
public:
    explicit HotkeyWindowWiring(CHotkeyFrame& hotkeys) : hotkeys_(hotkeys) {}
    bool CreateOnce() override;
    nlohmann::json RegistrationStatus() const override;

private:
    CHotkeyFrame& hotkeys_;
};

// The features the hub routes input to, each the owner of its windows.
struct HubFeatures {
    GestureFeature& gesture;
    FindMouseFeature& findMouse;
    KeyEchoFeature& keyEcho;
    SelectionToolbarFeature& selectionToolbar;
};

// The hub with the windows that follow its settings and go with it: the features it routes input to, pins,
// image editors, crop-locks, and the screenshot overlay refreshed with them.
class HubWiring final : public HubControl {
public:
    HubWiring(CInteractionFrame& hub, HubFeatures features, PinWindows& pins, ImageEditors& editors,
              CropLockWindows& cropLocks, ScreenshotCapture& screenshot)
        : hub_(hub),
          features_(features),
          pins_(pins),
          editors_(editors),
          cropLocks_(cropLocks),
          screenshot_(screenshot) {}

    void CreateHub() override;
    void ApplyHubSettings() override;
    WindowRef HubWindow() const override;
    void RefreshFrames() override;
    void DestroyHubWindows() override;

private:
    CInteractionFrame& hub_;
    HubFeatures features_;
    PinWindows& pins_;
    ImageEditors& editors_;
    CropLockWindows& cropLocks_;
    ScreenshotCapture& screenshot_;
};

// The settings window's statistics page, fed with the statistics service's snapshots while it shows.
class InputStatsPageFeed final : public InputStatsPage {
public:
    InputStatsPageFeed(InputStatsService& stats, SettingsWindowControl& settings, const MainWindowCommands& mainWindow)
        : stats_(stats), settings_(settings), mainWindow_(mainWindow) {}
    bool IsShowing() const override;
    void SendSnapshot() override;

private:
    InputStatsService& stats_;
    SettingsWindowControl& settings_;
    const MainWindowCommands& mainWindow_;
};

// The main window's tips window, first-run guide, QR code windows and exclusion dialog.
class OwnedWindows final : public OwnedWindowsControl {
public:
    OwnedWindows(TipsController& tips, ExcludeController& excludeDialog, GuideController& guide, QrCodeWindows& qrCodes)
        : tips_(tips), excludeDialog_(excludeDialog), guide_(guide), qrCodes_(qrCodes) {}
    void ShowGuide() override;
    void RefreshOwned() override;
    void DestroyOwned() override;

private:
    TipsController& tips_;
    ExcludeController& excludeDialog_;
    GuideController& guide_;
    QrCodeWindows& qrCodes_;
};

// The configuration's general.first_run.
class ConfigFirstRun final : public FirstRunFlag {
public:
    explicit ConfigFirstRun(ConfigManager& config) : config_(config) {}
    bool IsFirstRun() override;
    void ClearFirstRun() override;

private:
    ConfigManager& config_;
};

// The configuration's load problem, told as a tip or, failing that, as the tray icon's balloon.
class ConfigProblemNotice final : public ConfigProblemReporter {
public:
    ConfigProblemNotice(ConfigManager& config, const LanguageManager& languages, TipsController& tips,
                        TrayController& tray)
        : config_(config), languages_(languages), tips_(tips), tray_(tray) {}
    void ReportConfigProblem() override;

private:
    ConfigManager& config_;
    const LanguageManager& languages_;
    TipsController& tips_;
    TrayController& tray_;
};

// The last run's crash line, told in a tip (or a balloon) and in the log.
class LastRunNotice final : public LastRunReporter {
public:
    LastRunNotice(const LanguageManager& languages, TipsController& tips, TrayController& tray)
        : languages_(languages), tips_(tips), tray_(tray) {}
    void ReportLastRun(const std::filesystem::path& dataFolder) override;

private:
    const LanguageManager& languages_;
    TipsController& tips_;
    TrayController& tray_;
};

class ForegroundContextCapture final : public ForegroundContextSource {
public:
    explicit ForegroundContextCapture(WindowSystem& windows) : windows_(windows) {}
    ActionContext CaptureForeground() override;

private:
    WindowSystem& windows_;
};

// The main window's settings push; nothing while its window does not exist.
class SettingsPushToMainWindow final : public SettingsApplier {
public:
    explicit SettingsPushToMainWindow(MainWindowCommands& mainWindow) : mainWindow_(mainWindow) {}
    void ApplySettings() override;

private:
    MainWindowCommands& mainWindow_;
};

class LanguageListMerge final : public LanguageListCompletion {
public:
    explicit LanguageListMerge(LanguageManager& languages) : languages_(languages) {}
    void CompleteLanguageList() override;

private:
    LanguageManager& languages_;
};

}  // namespace quorv
