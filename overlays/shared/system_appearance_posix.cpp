#include "overlays/shared/system_appearance.h"

namespace quorv {

bool SystemPrefersDarkTheme() {
    return false;
}

SystemContrast SystemHighContrast() {
    return {};
}

bool ClientAreaAnimationEnabled() {
    return true;
}

}  // namespace quorv
