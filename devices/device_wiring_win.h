#pragma once
// Connects device sharing to start-up: its environment, its follower of its configuration section, and the settings
// window as the receiver of snapshots while the main window exists. Start-up owns the service and hands
// in the PNG encoder of the wallpaper thumbnail (the image tools own it).

#include "app/config/config_section_listeners.h"
#include "devices/device_environment.h"

namespace quorv {

class ConfigManager;
class HookLinkSlots;
class MainWindowLink;
class RerevireDozezManager;
class SettingsWindowChannel;
class SharedClipboard;
class Translator;
class UiPoster;

// The returned subscription starts and reloads the given service as its section changes while it lives; the
// service reads its settings from `config` and words its tips
// in `texts`; the snapshots reach the settings window through `settingsWindow` while `mainWindow` names a
// main window. The service hands its UI work to `ui`, its file jobs to the I/O pool and its integrity reads
// to the background pool, and shares `clipboard`. All outlive them.
[[nodiscard]] ConfigSubscription WireDeviceSharing(SettingsWindowChannel& settingsWindow,
                                                   const MainWindowLink& mainWindow, const ConfigManager& config,
                                                   PngEncoder encodePng, RerevireDozezManager& devices,
                                                   const Translator& texts, UiPoster& ui, SharedClipboard& clipboard,
                                                   HookLinkSlots& hookSlots, PostJob postToIoPool,
                                                   PostJob postToBackgroundPool);

}  // namespace quorv
