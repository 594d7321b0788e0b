#include "app/desktop/utils_screen_restore_win.h"

#include <windows.h>

#include "app/desktop/utils_brightness_win.h"

namespace quorv::Utils {

void RestoreScreenAtCrash() noexcept {
    RestoreScreenGammaAtCrash();
    // Reloading the system cursors is harmless when none was swapped, and the crashing thread cannot
    // know whether the hook thread had one installed.
    SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
}

}  // namespace quorv::Utils
