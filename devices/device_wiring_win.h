#pragma once
// Connects device sharing to start-up: its environment, the configuration hooks, and the settings
// window as the receiver of snapshots while the main window exists. Start-up owns the service and hands
// in the PNG encoder of the wallpaper thumbnail (the image tools own it).

#include "app/config/config_services.h"
#include "devices/device_environment.h"

namespace quorv {

class ConfigManager;
class HookLinkSlots;
class MainWindowCommands;
class RerevireDozezManager;
class SettingsWindowChannel;
class SharedClipboard;
class Translator;
class UiPoster;

// What device sharing is wired to; the references outlive the service.
struct DeviceSharingDeps {
    // Receives the snapshots while the main window exists.
    SettingsWindowChannel& settingsWindow;
    // Where the refused-input tips are shown.
    MainWindowCommands& mainWindow;
    // Where the service reads its settings.
    const ConfigManager& config;
    // The configuration hooks that start, reload and ask after the service.
    ConfigServiceHooks& hooks;
    // The wallpaper thumbnail's PNG encoder.
    PngEncoder encodePng;
    RerevireDozezManager& devices;
    // The words of its tips.
    const Translator& texts;
    // Where it hands its UI work.
    UiPoster& ui;
    // The clipboard it shares.
    SharedClipboard& clipboard;
    HookLinkSlots& hookSlots;
    // Its file jobs.
    PostJob postToIoPool;
    // Its integrity reads.
    PostJob postToBackgroundPool;
};

// Hands the service its environment and the configuration hooks their calls of the service.
void WireDeviceSharing(DeviceSharingDeps deps);

}  // namespace quorv
