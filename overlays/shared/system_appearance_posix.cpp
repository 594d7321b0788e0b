#include "overlays/shared/system_appearance.h"

namespace quorv {

bool SystemPrefersDarkTheme() {
    return false;
}

bool ClientAreaAnimationEnabled() {
    return true;
}

}  // namespace quorv
