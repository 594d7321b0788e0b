#pragma once
// Connects device sharing to start-up: the main window's start and stop seams, the configuration
// hooks, and the settings window as the receiver of snapshots. The PNG encoder of the wallpaper
// thumbnail is handed in by start-up (the image tools own it).

#include "app/config/config_services.h"
#include "app/runtime/app_services.h"
#include "devices/device_environment.h"

namespace quorv {

void WireDeviceSharing(AppServices& services, ConfigServiceHooks& hooks, PngEncoder encodePng);

}  // namespace quorv
