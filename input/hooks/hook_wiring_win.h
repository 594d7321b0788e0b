#pragma once
// The input hooks as the main window controls them: started with the interaction hub's window, paused
// and resumed, stopped in its teardown.

#include <windows.h>

#include "app/runtime/main_window_services.h"
#include "input/hooks/hook_action_links.h"

namespace quorv {

class InputManager;

// hooks: the program's input hooks; actionLinks: what wheel gestures run, and where. Both outlive this.
class InputHookWiring final : public InputHookControl {
public:
    InputHookWiring(InputManager& hooks, const HookActionLinks& actionLinks)
        : hooks_(hooks), actionLinks_(actionLinks) {}
    void StartHooks(WindowRef hookTarget) override;
    void StopHooks() override;
    void SetPaused(bool paused) override;

private:
    InputManager& hooks_;
    const HookActionLinks& actionLinks_;
};

}  // namespace quorv
