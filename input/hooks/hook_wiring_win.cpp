#include "input/hooks/hook_wiring_win.h"

#include "app/util/debug_log.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {
void WireInputHooks(AppServices& services, const GestureMatch& gestureRules, const ConfigManager& config) {
    services.startInputHooks.Fill([&gestureRules, &config](void* hub) {
        if (hub == nullptr) {
            Log("[InputManager] no interaction hub window: hook events have no receiver");
        }
        InputManager::Instance().Start(static_cast<HWND>(hub), &gestureRules, &config);
    });
    services.stopInputHooks.Fill([] { InputManager::Instance().Stop(); });
    if (!services.setWindowRole.IsBuilt()) {
        services.setWindowRole.Fill([](void* window, int role) {
            return SetWindowRole(static_cast<HWND>(window), static_cast<WindowRole>(role));
        });
    }
}

}  // namespace quorv
