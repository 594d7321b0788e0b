#pragma once
// Connects device sharing to start-up: its environment, its follower of its configuration section, and the settings
// window as the receiver of snapshots while the main window exists. Start-up owns the service and hands
// in the PNG encoder of the wallpaper thumbnail (the image tools own it).

#include "app/config/config_section_listeners.h"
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

// Hands the service its environment; the returned subscription starts and reloads the service as its section
// changes while it lives.
[[nodiscard]] ConfigSubscription WireDeviceSharing(DeviceSharingDeps deps);

}  // namespace quorv
