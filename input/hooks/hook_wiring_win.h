#pragma once
// Connects the input hooks to the start-up seams: the main window starts them with the interaction
// hub's window and stops them in its teardown.

#include <windows.h>

#include "app/runtime/app_services.h"
#include "input/hooks/hook_action_links.h"

namespace quorv {

class InputManager;

// hooks: the program's input hooks; actionLinks: what wheel gestures run, and where. Both outlive the seams.
void WireInputHooks(AppServices& services, InputManager& hooks, const HookActionLinks& actionLinks);

}  // namespace quorv
