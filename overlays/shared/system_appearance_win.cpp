#include <windows.h>

#include "app/util/utils_shell_win.h"
#include "overlays/shared/system_appearance.h"

namespace quorv {

bool SystemPrefersDarkTheme() {
    return Utils::IsDarkTheme();
}

bool ClientAreaAnimationEnabled() {
    BOOL enabled = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0)) {
        return true;
    }
    return enabled != FALSE;
}

}  // namespace quorv
