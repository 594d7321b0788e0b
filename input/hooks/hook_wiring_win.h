#pragma once
// Connects the input hooks to the start-up seams: the main window starts them with the interaction
// hub's window and stops them in its teardown.

#include <windows.h>

#include "app/runtime/app_services.h"

namespace quorv {

class ConfigManager;
class GestureMatch;

// gestureRules: what wheel gestures run; config: the settings the hooks follow. Both outlive the hooks.
void WireInputHooks(AppServices& services, const GestureMatch& gestureRules, const ConfigManager& config);

}  // namespace quorv
