#include "input/hooks/hook_wiring_win.h"

#include "app/util/debug_log.h"
#include "input/hooks/input_manager_win.h"

namespace quorv {

void InputHookWiring::StartHooks(WindowRef hookTarget) {
    if (!hookTarget) {
        Log("[InputManager] no interaction hub window: hook events have no receiver");
    }
    hooks_.Start(static_cast<HWND>(hookTarget.Get()), &actionLinks_);
}

void InputHookWiring::StopHooks() {
    hooks_.Stop();
}

void InputHookWiring::SetPaused(bool paused) {
    hooks_.SetPaused(paused);
}

}  // namespace quorv
