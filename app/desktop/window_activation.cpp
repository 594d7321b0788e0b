#include "app/desktop/window_activation.h"

namespace quorv::Utils {

bool ActivateTargetWindow(void* target, WindowActivationSystem& system) {
    if (target == nullptr)
        return false;
    if (system.ForegroundRoot() == target)
        return true;
    system.SetForeground(target);
    if (system.ForegroundRoot() == target)
        return true;
    system.SendNeutralKey();
    system.SetForeground(target);
    return system.ForegroundRoot() == target;
}

}  // namespace quorv::Utils
