#pragma once
// Connects the input hooks to the start-up seams: the main window starts them with the interaction
// hub's window and stops them in its teardown.

#include <windows.h>

#include "app/runtime/app_services.h"

namespace quorv {

class GestureMatch;
class InputManager;

// hooks: the program's input hooks; gestureRules: what wheel gestures run. Both outlive the seams.
void WireInputHooks(AppServices& services, InputManager& hooks, const GestureMatch& gestureRules);

}  // namespace quorv
