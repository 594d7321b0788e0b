#include "devices/device_wiring_win.h"

#include <utility>

#include "app/config/config_followers.h"
#include "app/config/config_manager.h"
#include "app/i18n/translator.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/settings_window_channel.h"
#include "app/runtime/ui_poster.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files_win.h"
#include "devices/rerevire_dozez_manager.h"

namespace quorv {

namespace {

constexpr const char* kDevicePage = "rerevire_dozez";

// UI thread: the snapshot goes to the settings window while the main window exists; a pairing
// request first brings the window forward on the device page.
void ShowSnapshot(const MainWindowCommands& mainWindow, SettingsWindowChannel& settingsWindow,
                  const nlohmann::json& snapshot, bool bringForward) {
    if (mainWindow.WindowHandle() == nullptr)
        return;
    if (bringForward) {
        settingsWindow.ShowSettingsWindow();
        settingsWindow.PostSettingsMessage({{"type", "navigate"}, {"page", kDevicePage}});
    }
    settingsWindow.PostSettingsMessage(snapshot);
}

struct InputRefusedTip {
    const char* key;
    const char* text;
};

InputRefusedTip InputRefusedTipOf(InputRefusal refusal) {
    switch (refusal) {
        case InputRefusal::Locked:
            return {"tips.peer_input_locked",
                    "The other computer is locked and ignores this input until it is unlocked"};
        case InputRefusal::OtherSession:
            return {"tips.peer_input_other_session",
                    "Another user is signed in at the other computer's screen; it ignores this input"};
        case InputRefusal::Elevated:
        case InputRefusal::None:
            break;
    }
    return {"tips.peer_input_refused",
            "The window in front on the other computer runs as administrator and ignores this input"};
}

void ShowInputRefusedTip(MainWindowCommands& mainWindow, const Translator& texts, InputRefusal refusal) {
    const InputRefusedTip tip = InputRefusedTipOf(refusal);
    mainWindow.OnShowTip(texts.Translate(tip.key, tip.text), 3000, "bottom_right");
}

}  // namespace

ConfigSubscription WireDeviceSharing(DeviceSharingDeps deps) {
    SettingsWindowChannel& settingsWindow = deps.settingsWindow;
    MainWindowCommands& mainWindow = deps.mainWindow;
    const ConfigManager& config = deps.config;
    RerevireDozezManager& devices = deps.devices;
    const Translator& texts = deps.texts;
    UiPoster& ui = deps.ui;
    DeviceEnvironment environment;
    environment.readConfig = [&config] { return config.GetConfig(); };
    environment.postToUi = [&ui](std::function<void()> task) { return ui.PostToUi(std::move(task)); };
    environment.clipboard = &deps.clipboard;
    environment.postToIoPool = std::move(deps.postToIoPool);
    environment.postToBackgroundPool = std::move(deps.postToBackgroundPool);
    environment.showSnapshot = [&mainWindow, &settingsWindow](const nlohmann::json& snapshot, bool bringForward) {
        ShowSnapshot(mainWindow, settingsWindow, snapshot, bringForward);
    };
    environment.showInputRefusedTip = [&mainWindow, &texts](InputRefusal refusal) {
        ShowInputRefusedTip(mainWindow, texts, refusal);
    };
    environment.encodePng = std::move(deps.encodePng);
    environment.hookSlots = &deps.hookSlots;
    environment.programPath = WideToUtf8(Utils::GetExecutablePath().wstring());
    devices.SetEnvironment(std::move(environment));

    return FollowDeviceSharing(config, {.running = [&devices] { return devices.IsRunning(); },
                                        .ensureRunning = [&devices] { devices.EnsureRunning(); },
                                        .reload = [&devices] { devices.ReloadConfig(); }});
}

}  // namespace quorv
