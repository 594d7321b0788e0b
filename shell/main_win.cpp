// quorv.exe: the entry point. Builds the services that start-up owns as objects, hands each the
// interfaces it calls and hands start-up's and the main window's to RunApplication.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/commands/default_native_services.h"
#include "actions/commands/screenshot_start.h"
#include "actions/commands/shell_launcher.h"
#include "actions/commands/window_commands.h"
#include "actions/commands/window_tray.h"
#include "actions/native/internal_command_helpers.h"
#include "actions/native/native_actions.h"
#include "actions/runtime/lua_runner_adapter.h"
#include "actions/runtime/runtime_api_services.h"
#include "actions/schedule/schedule_app_wiring.h"
#include "actions/schedule/schedule_manager.h"
#include "app/config/config_followers.h"
#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/config/config_sections.h"
#include "app/config/config_services.h"
#include "app/context/action_context.h"
#include "app/context/window_system.h"
#include "app/desktop/clipboard_owner.h"
#include "app/desktop/utils_brightness.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/startup_services.h"
#include "app/runtime/ui_dispatch.h"
#include "app/runtime/window_role_win.h"
#include "app/runtime/workers.h"
#include "app/telemetry/telemetry_manager.h"
#include "app/util/debug_log.h"
#include "app/util/rescue_record.h"
#include "app/util/text_conversion.h"
#include "capture/editor/image_editors_win.h"
#include "capture/image/image_codecs.h"
#include "capture/pin/pin_windows_win.h"
#include "capture/qr/qr_code_controller_win.h"
#include "capture/runtime_api_images.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/screenshot_wiring_win.h"
#include "devices/device_wiring_win.h"
#include "devices/rerevire_dozez_manager.h"
#include "devices/shared_clipboard.h"
#include "input/gestures/gesture_match.h"
#include "input/hooks/hook_action_links.h"
#include "input/hooks/hook_wiring_win.h"
#include "input/hooks/input_manager_win.h"
#include "input/hotkeys/hotkey_frame_win.h"
#include "input/stats/input_stats_service.h"
#include "input/triggers/action_text.h"
#include "overlays/crop_lock/crop_lock_windows_win.h"
#include "overlays/exclude/exclude_controller_win.h"
#include "overlays/find_mouse/find_mouse_controller_win.h"
#include "overlays/gesture/gesture_controller_win.h"
#include "overlays/gesture/gesture_host.h"
#include "overlays/guide/guide_controller_win.h"
#include "overlays/hub/hub_host.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/keyecho/key_echo_controller_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/selection/selection_toolbar_controller_win.h"
#include "overlays/shared/topmost_windows_win.h"
#include "overlays/tips/tips_controller_win.h"
#include "overlays/tray/tray_controller_win.h"
#include "settings/framework/settings_wiring_win.h"
#include "settings/pages/page_routes.h"
#include "shell/config_problem_tip.h"
#include "shell/main_frame_commands.h"
#include "shell/main_frame_win.h"
#include "shell/program_services_win.h"
#include "shell/run_application_win.h"
#include "shell/startup_steps_win.h"
#include "shell/toolkit_log.h"

namespace {

// What the interaction hub reads of the main window and the screenshot overlay.
class HubHost final : public quorv::InteractionHubHost {
public:
    HubHost(const quorv::MainWindowCommands& mainWindow, const quorv::ScreenshotOverlay& screenshotOverlay)
        : mainWindow_(mainWindow), screenshotOverlay_(screenshotOverlay) {}
    bool IsPaused() const override { return mainWindow_.IsPaused(); }
    bool IsScreenshotBusy() const override { return screenshotOverlay_.IsCaptureActive(); }

private:
    const quorv::MainWindowCommands& mainWindow_;
    const quorv::ScreenshotOverlay& screenshotOverlay_;
};

// The gesture overlay's action runner, settings window and tips.
class GestureHost final : public quorv::GestureActionHost {
public:
    GestureHost(quorv::SettingsWindowChannel& settings, quorv::MainWindowCommands& mainWindow,
                quorv::LuaRunner& luaRunner)
        : settings_(settings), mainWindow_(mainWindow), luaRunner_(luaRunner) {}
    void RunAction(const std::string& script, const quorv::ActionContext& context) override {
        luaRunner_.RunAction(script, context);
    }
    void ShowSettings() override { mainWindow_.ShowSettings(); }
    void PostSettingsMessage(const nlohmann::json& message) override { settings_.PostSettingsMessage(message); }
    void ShowTip(const std::string& text, int durationMs, const std::string& placement) override {
        mainWindow_.OnShowTip(text, durationMs, placement);
    }

private:
    quorv::SettingsWindowChannel& settings_;
    quorv::MainWindowCommands& mainWindow_;
    quorv::LuaRunner& luaRunner_;
};

// The error reports' options: the system's network and clocks, events marked when they come from the UI
// thread `ui` names (it outlives the reports).
quorv::TelemetryManager::Options TelemetryOptions(const quorv::UiPoster& ui) {
    quorv::TelemetryManager::Options options;
    options.onUiThread = [&ui] { return ui.IsOnUiThread(); };
    return options;
}

// The services start-up builds as objects; each consumer is handed the one it uses.
struct ProgramObjects {
    // The background and I/O pools: made first, so that they outlive every consumer handed their posts; the
    // stop order joins them.
    quorv::ThreadPools pools;
    // Where the screenshot capture, find-mouse and device sharing publish what the input hooks ask of them.
    quorv::HookLinkSlots hookSlots;
    // The UI thread's dispatch: the main window attaches to it; every poster of UI work is handed it.
    quorv::UiDispatcher ui;
    // The owner window of the program's clipboard writes, made on the UI thread.
    quorv::Utils::ClipboardOwner clipboard{ui};
    // The toolkit application that makes every feature window's lumo windows and their context menus, made
    // and started at the first window's creation; handed to every feature window's owner.
    quorv::ToolkitApplication toolkit;

    // Configuration: the one store of the user's settings, read and written through this object.
    quorv::ConfigManager config;

    // The program's embedded files and the images features register at run time.
    quorv::ResourceManager resources;

    // Languages and error reports.
    quorv::TelemetryManager telemetry{TelemetryOptions(ui)};
    quorv::LanguageManager languages{resources, quorv::ConfiguredLanguageOf(config)};

    quorv::ScheduleManager schedules{{quorv::ScheduleConfigSource(config), pools.IoPost()}};
    // Device sharing, with the clipboard it shares (which outlives it).
    std::unique_ptr<quorv::SharedClipboard> sharedClipboard = quorv::MakeSystemSharedClipboard(ui);
    quorv::RerevireDozezManager devices;

    // The toolkit's log: installed first, so its lines join the program's log from the start.
    std::shared_ptr<quorv::ToolkitLogSink> toolkitLog = std::make_shared<quorv::ToolkitLogSink>();

    // The Lua runner and the hidden main window, for the life of the process: RunApplication starts the
    // runner and creates the window. Making them only stores references to the services made below (the
    // runner's script host serves the runtime API and the native handlers; the window is handed what it
    // starts and stops), which run once the window does.
    std::unique_ptr<quorv::LuaRunner> luaRunner = quorv::MakeLuaRuntimeRunner(
        "Lua", schedules, runtimeApi, nativeActions,
        [this](nlohmann::json runtime) { scheduleRuntime(std::move(runtime)); }, ui);
    quorv::CMainFrame mainWindow{
        config, languages, {.services = mainWindowServices, .luaRunner = *luaRunner, .ui = ui}};
    // The settings push the features ask for after a change: the main window's, while its window exists.
    quorv::SettingsPushToMainWindow settingsPush{mainWindow};

    // The screen's brightness, moved in steps by its own worker.
    quorv::Utils::BrightnessService brightness;

    // Runtime API: the system pieces here; the hub and the image tools fill theirs when wired.
    quorv::RuntimeApiServices runtimeApi =
        quorv::DefaultRuntimeApiServices(mainWindow, brightness, ui, pools.IoPost(), pools.BackgroundPost());

    // What the commands act on outside the program: the system's windows and shell, and the tray menu's list
    // of windows hidden to the tray, named while the tray window exists.
    quorv::TrayWindowListLink trayWindows;
    quorv::DesktopSystem desktop{quorv::PlatformWindowSystem(),
                                 quorv::PlatformWindowControl(),
                                 quorv::PlatformShellLauncher(),
                                 brightness,
                                 trayWindows,
                                 clipboard};

    // The tips window every feature tells its notices in, the main window's QR code windows and its exclude
    // dialog (which writes the chosen rule, pushes the settings and tells it in a tip).
    quorv::TipsController tips{config, ui, toolkit};
    quorv::QrCodeWindows qrCodes{config, languages, ui, toolkit};
    quorv::ExcludeController excludeDialog{languages, config, settingsPush, tips, ui, toolkit};

    // The gesture rules, the input statistics and the program's windows, each handed what it works with.
    quorv::GestureMatch gestureRules;
    quorv::InputStatsService inputStats{quorv::ProgramInputStatsOptions(config, ui)};
    // The hidden window that routes the hooks' input to the features.
    quorv::CInteractionFrame hub{config};
    // The settings window, from its first show to the destroy.
    quorv::SettingsWindowOwner settingsWindow;
    quorv::CHotkeyFrame hotkeys{
        {[this] { return config.GetSnapshot(); }, [this] { return settingsWindow.RecordsHotkey(); }, *luaRunner}};
    // The gesture overlay's action runner.
    GestureHost gestureHost{settingsWindow, mainWindow, *luaRunner};

    // What action texts do (edge and corner triggers, the main window's action-text message): the
    // brightness commands run through the native action handlers.
    quorv::ActionTextEffects actionTexts = quorv::ProgramActionTextEffects(
        mainWindow, *luaRunner, config,
        [this](const std::string& name, int step) { return quorv::RunBrightnessCommand(nativeActions, name, step); });
    // What the input hooks' wheel gestures run, and where.
    quorv::HookActionLinks hookActions{gestureRules, *luaRunner, mainWindow, ui};

    // What the program has taken from other programs (windows hidden to the tray, the drag cursor), kept in a
    // file that the next start reads when this run is killed; written from start-up's rescue step on.
    quorv::RescueRecordKeeper rescue;

    // The input hooks post to the hub, share its text-selection flag and follow the store's settings.
    quorv::InputManager inputHooks{{.selectionPending = hub.SelectionPending(),
                                    .moves = hub.MoveQueue(),
                                    .config = config,
                                    .actionTexts = actionTexts,
                                    .texts = languages,
                                    .ui = ui,
                                    .links = hookSlots,
                                    .rescue = rescue,
                                    .postToBackgroundPool = pools.BackgroundPost()}};

    // The main window's first-run guide.
    quorv::GuideController guide{languages, config, ui, toolkit};

    // What keeps the floating windows (pins, the long screenshot's panel, the QR code window) over every other
    // window: it follows the foreground from the system's events.
    quorv::FloatingWindowRaiser floatingWindows;

    // The image tools' "Save As" (its pool jobs may run until the process ends, which this object outlives),
    // and the open pins and image editors, which save through it; their failures go to the error reports.
    quorv::SaveDialog saveDialog{quorv::SaveDialog::SystemEnvironment(telemetry, ui, pools.IoPost())};
    quorv::PinWindows pins{{.resources = resources,
                            .saves = saveDialog,
                            .config = config,
                            .texts = languages,
                            .reports = telemetry,
                            .clipboard = clipboard,
                            .tips = tips,
                            .ui = ui,
                            .toolkit = toolkit}};
    quorv::ImageEditors editors{{.resources = resources,
                                 .saves = saveDialog,
                                 .config = config,
                                 .texts = languages,
                                 .reports = telemetry,
                                 .tips = tips,
                                 .ui = ui,
                                 .toolkit = toolkit,
                                 .clipboard = clipboard}};
    // The crop-locks the screenshot's selection and scripts open.
    quorv::CropLockWindows cropLocks;

    // The screenshot overlay and the long screenshot; the open and window commands, the hub and key echo
    // start and ask the overlay.
    quorv::ScreenshotCapture screenshot{{.config = config,
                                         .tips = tips,
                                         .texts = languages,
                                         .reports = telemetry,
                                         .resources = resources,
                                         .saves = saveDialog,
                                         .pins = pins,
                                         .editors = editors,
                                         .cropLocks = cropLocks,
                                         .ui = ui,
                                         .toolkit = toolkit,
                                         .clipboard = clipboard,
                                         .hookSlots = hookSlots,
                                         .postToBackgroundPool = pools.BackgroundPost(),
                                         .postToIoPool = pools.IoPost()}};

    // Native action handlers: the built-in handlers and every command family.
    quorv::NativeServices nativeActions = quorv::DefaultNativeServices(
        config, screenshot, {tips, qrCodes, settingsPush, excludeDialog}, mainWindow, languages, desktop, telemetry);
    // What the hub reads of the main window and the screenshot overlay.
    HubHost hubHost{mainWindow, screenshot};
    // The features the hub routes input to, each making and removing its own windows: the gesture overlay,
    // the find-mouse spotlight, key echo and the selection toolbar (whose actions go to the Lua runner and
    // whose selected text is copied through the program's clipboard owner), and the statistics page.
    quorv::GestureFeature gesture{config, gestureRules, gestureHost, languages, ui, toolkit};
    quorv::FindMouseFeature findMouse{config, ui, toolkit};
    quorv::KeyEchoFeature keyEcho{config,    screenshot,
                                  languages, ui,
                                  toolkit,   quorv::KeyEchoLinks{.paused = [this] { return hubHost.IsPaused(); }}};
    quorv::SelectionToolbarFeature selectionToolbar{
        config,
        resources,
        [this](const std::string& script, const quorv::ActionContext& context) {
            luaRunner->RunAction(script, context);
        },
        languages,
        ui,
        toolkit,
        [this] { return quorv::Utils::CopySelectedText(clipboard); }};
    quorv::InputStatsPageFeed statsPage{inputStats, settingsWindow, mainWindow};

    // The tray window; the last of the program's windows, so that it goes first: its icon is removed and
    // the windows hidden to the tray are shown again before the languages and the rest go.
    quorv::TrayController tray{languages, config, ui, toolkit, rescue, mainWindow};

    // What the main window talks to, each object by the interface it uses (the adapters hold references
    // only).
    quorv::SystemWindowRoles windowRoles;
    quorv::LanguageListMerge languageList{languages};
    quorv::TrayWiring trayWiring{tray, trayWindows};
    quorv::HotkeyWindowWiring hotkeyWindow{hotkeys};
    quorv::HubWiring hubWiring{hub,       {gesture, findMouse, keyEcho, selectionToolbar}, pins, editors, cropLocks,
                               screenshot};
    quorv::InputHookWiring inputHookWiring{inputHooks, hookActions};
    quorv::ConfigFirstRun firstRun{config};
    quorv::ConfigProblemNotice configProblem{config, languages, tips, tray};
    quorv::LastRunNotice lastRun{languages, tips, tray};
    quorv::OwnedWindows ownedWindows{tips, excludeDialog, guide, qrCodes};
    quorv::ActionTextExecutor actionTextRunner{actionTexts};
    // The schedules' runtime documents (a task dispatched, started, ended) go to the settings window.
    std::function<void(nlohmann::json)> scheduleRuntime = [this](nlohmann::json runtime) {
        quorv::BroadcastScheduleRuntime(std::move(runtime), mainWindow, settingsWindow, ui);
    };
    quorv::ProgramSchedules programSchedules{schedules, scheduleRuntime};
    quorv::ForegroundContextCapture foreground{desktop.windows};
    quorv::ScheduledTaskDispatch scheduledTasks{config, *luaRunner, programSchedules, foreground};
    quorv::MainWindowServices mainWindowServices{.windowRoles = windowRoles,
                                                 .languages = languageList,
                                                 .tray = trayWiring,
                                                 .hotkeys = hotkeyWindow,
                                                 .hub = hubWiring,
                                                 .inputHooks = inputHookWiring,
                                                 .deviceSharing = devices,
                                                 .inputStats = inputStats,
                                                 .firstRun = firstRun,
                                                 .configProblem = configProblem,
                                                 .lastRun = lastRun,
                                                 .settingsWindow = settingsWindow,
                                                 .ownedWindows = ownedWindows,
                                                 .pinMenu = pins,
                                                 .actionTexts = actionTextRunner,
                                                 .schedules = programSchedules,
                                                 .scheduledTasks = scheduledTasks,
                                                 .scheduleRuntime = schedules,
                                                 .tips = tips,
                                                 .qrCodes = qrCodes,
                                                 .excludeDialog = excludeDialog};

    // What start-up starts and the stop order stops.
    quorv::ResourceLoad resourceLoad{resources};
    quorv::ConfigLoad configLoad{config, resources};
    quorv::TelemetryLifetime telemetryLifetime{telemetry, config};
    quorv::LanguageLoad languageLoad{languages};
    quorv::GestureRulesLoad gestureRulesLoad{gestureRules, config};
    quorv::BrightnessWorkerStop brightnessStop{brightness};
    quorv::SaveDialogStop saveDialogStop{saveDialog};
    quorv::RescueRecordStart rescueStart{rescue, pools.BackgroundPost()};
    quorv::StartupServices startup{.resources = resourceLoad,
                                   .config = configLoad,
                                   .telemetry = telemetryLifetime,
                                   .languages = languageLoad,
                                   .gestureRules = gestureRulesLoad,
                                   .rescueRecord = rescueStart,
                                   .brightnessWorker = brightnessStop,
                                   .saveDialogs = saveDialogStop,
                                   .telemetryShutdown = telemetryLifetime};

    // The services' followers of their configuration sections (WireServices); they go before the services.
    std::vector<quorv::ConfigSubscription> sectionFollowers;
};

void WireInteractionHub(ProgramObjects& objects);
void WireSettings(ProgramObjects& objects);

std::vector<std::uint8_t> EncodeThumbnailPng(const std::uint8_t* pixels, int width, int height, int stride,
                                             quorv::ErrorReports& reports) {
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4)
        return {};
    // The rows' fourth bytes mean nothing: the words are made opaque.
    quorv::PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::memcpy(row, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                    static_cast<std::size_t>(width) * 4);
        for (int x = 0; x < width; ++x)
            row[x] |= 0xFF000000u;
    }
    return quorv::Utils::EncodePng(image, reports);
}

void WireServices(ProgramObjects& objects) {
    quorv::ConfigServiceHooks configHooks;
    configHooks.isOnUiThread = [&ui = objects.ui] { return ui.IsOnUiThread(); };
    configHooks.postToUi = [&ui = objects.ui](std::function<void()> task) { return ui.PostToUi(std::move(task)); };
    configHooks.recordEvent = [&telemetry = objects.telemetry](std::string category, std::string name,
                                                               std::string detail) {
        telemetry.RecordEvent(std::move(category), std::move(name), std::move(detail));
    };
    objects.config.SetServiceHooks(std::move(configHooks));

    // The services that re-read their sections follow them, each told once per change; before the main
    // window listens, so its texts follow a changed language.
    quorv::ConfigManager& config = objects.config;
    std::vector<quorv::ConfigSubscription>& followers = objects.sectionFollowers;
    followers.push_back(quorv::FollowLanguage(
        config, [&languages = objects.languages](std::string code) { languages.ApplyLanguage(std::move(code)); }));
    followers.push_back(config.ListenToSections(quorv::GestureRuleSections(),
                                                [&rules = objects.gestureRules, &config](const quorv::ConfigSections&) {
                                                    rules.ReloadFrom(config.GetConfig());
                                                }));
    followers.push_back(config.ListenToSections(
        {quorv::kHotkeySection},
        [&hotkeys = objects.hotkeys](const quorv::ConfigSections&) { hotkeys.ReloadIfCreated(); }));
    followers.push_back(config.ListenToSections(
        {quorv::kScheduleSection},
        [&schedules = objects.schedules](const quorv::ConfigSections&) { schedules.Reload(); }));
    followers.push_back(
        quorv::FollowTelemetry(config, [&telemetry = objects.telemetry, &config](bool enabled, std::string endpoint) {
            telemetry.ApplySettings(enabled, std::move(endpoint), quorv::ReadTelemetrySettings(config).credentials);
        }));
    // Device sharing: the wallpaper thumbnail is encoded by the image tools' PNG encoder.
    followers.push_back(quorv::WireDeviceSharing(
        {.settingsWindow = objects.settingsWindow,
         .mainWindow = objects.mainWindow,
         .config = objects.config,
         .encodePng = [&telemetry = objects.telemetry](
                          const std::uint8_t* pixels, int width, int height,
                          int stride) { return EncodeThumbnailPng(pixels, width, height, stride, telemetry); },
         .devices = objects.devices,
         .texts = objects.languages,
         .ui = objects.ui,
         .clipboard = *objects.sharedClipboard,
         .hookSlots = objects.hookSlots,
         .postToIoPool = objects.pools.IoPost(),
         .postToBackgroundPool = objects.pools.BackgroundPost()}));

    WireInteractionHub(objects);
    WireSettings(objects);
}

// The settings window with its pages, and device sharing's requests for its device page.
void WireSettings(ProgramObjects& objects) {
    quorv::RerevireDozezManager& sharing = objects.devices;
    quorv::InputStatsService& inputStats = objects.inputStats;
    quorv::settings::SettingsDeviceRequests devices;
    devices.requestSnapshot = [&sharing](quorv::settings::SettingsDeviceRequests::SnapshotCallback callback) {
        sharing.RequestSnapshot(std::move(callback));
    };
    devices.connectToPeer = [&sharing](const std::string& id) { sharing.ConnectToPeer(id); };
    devices.respondToPairing = [&sharing](const std::string& id, const std::string& code, bool accept) {
        sharing.RespondToPairing(id, code, accept);
    };
    devices.unpair = [&sharing](const std::string& id) { sharing.Unpair(id); };
    devices.setLayout = [&sharing](const nlohmann::json& layout) { sharing.SetLayout(layout); };
    quorv::settings::SettingsInputStatsRequests stats;
    stats.requestSnapshot = [&inputStats](quorv::SnapshotCallback reply) {
        inputStats.RequestSnapshot(std::move(reply));
    };
    stats.resetToday = [&inputStats](quorv::SnapshotCallback reply) { inputStats.ResetToday(std::move(reply)); };
    quorv::WireSettingsWindow({.owner = objects.settingsWindow,
                               .settingsPush = objects.settingsPush,
                               .scheduleRuntime = objects.schedules,
                               .luaRunner = *objects.luaRunner,
                               .ui = objects.ui,
                               .toolkit = objects.toolkit,
                               .config = objects.config,
                               .languages = objects.languages,
                               .resources = objects.resources,
                               .devices = std::move(devices),
                               .inputStats = std::move(stats),
                               .postToIoPool = objects.pools.IoPost(),
                               .buildShell = &quorv::settings::BuildSettingsShell});
}

// The hub's input goes to the features; scripts reach the spotlight, the pins, the image editors, the
// crop-locks and the image tools through the runtime API.
void WireInteractionHub(ProgramObjects& objects) {
    quorv::RuntimeApiServices& runtimeApi = objects.runtimeApi;
    objects.hub.SetHost(&objects.hubHost);
    objects.hub.Connect({.spotlight = &objects.findMouse,
                         .keyEcho = &objects.keyEcho,
                         .selectionToolbar = &objects.selectionToolbar,
                         .longCapture = &objects.screenshot.LongCapture(),
                         .gesture = &objects.gesture,
                         .stats = &objects.inputStats,
                         .statsPage = &objects.statsPage});
    quorv::InstallFindMouse(objects.findMouse, runtimeApi, objects.hookSlots);
    quorv::WirePinnedImages(objects.pins, objects.editors, runtimeApi);
    quorv::WireImageEditors(objects.editors, runtimeApi);
    quorv::WireCropLocks(objects.cropLocks, runtimeApi);
    quorv::WireRuntimeApiImages(runtimeApi, objects.telemetry);
}

[[noreturn]] void FailStartup() {
    MessageBoxW(nullptr, L"Quorv could not start. See the debug log for the reason.", L"Quorv", MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
    // Libraries loaded by name come from the system folder only, never from the program's folder (a
    // portable copy in Downloads) or the current one, where a planted library of a system name would load.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Owned here for the life of the process: RunApplication and FailStartup end it with ExitProcess.
    ProgramObjects objects;
    lumo::installLogSink(objects.toolkitLog);
    try {
        WireServices(objects);
        return quorv::RunApplication(objects.startup, objects.mainWindowServices, objects.mainWindow,
                                     *objects.luaRunner, objects.pools, instance, previous, commandLine, show);
    } catch (const std::exception& e) {
        quorv::LogFormat("[Startup] start-up failed: {}", e.what());
    } catch (...) {
        quorv::Log("[Startup] start-up failed: unknown exception");
    }
    FailStartup();
}
