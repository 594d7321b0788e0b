#pragma once
// Connects the input hooks to the start-up seams: the main window starts them with the interaction
// hub's window and stops them in its teardown.

#include <windows.h>

#include "app/runtime/app_services.h"
#include "input/hooks/hook_action_links.h"

namespace quorv {

// actionLinks: what wheel gestures and edge and corner action texts run, and where; it outlives the hooks.
void WireInputHooks(AppServices& services, const HookActionLinks& actionLinks);

}  // namespace quorv
