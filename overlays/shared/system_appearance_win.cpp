#include <windows.h>

#include "app/util/utils_shell_win.h"
#include "overlays/shared/system_appearance.h"

namespace quorv {

bool SystemPrefersDarkTheme() {
    return Utils::IsDarkTheme();
}

namespace {

std::uint32_t SystemColorRgb(int index) {
    const COLORREF color = GetSysColor(index);  // 0x00BBGGRR
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) | (static_cast<std::uint32_t>(GetGValue(color)) << 8) |
           GetBValue(color);
}

}  // namespace

SystemContrast SystemHighContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    SystemContrast result;
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) ||
        (contrast.dwFlags & HCF_HIGHCONTRASTON) == 0)
        return result;
    result.on = true;
    result.windowText = SystemColorRgb(COLOR_WINDOWTEXT);
    result.window = SystemColorRgb(COLOR_WINDOW);
    result.highlight = SystemColorRgb(COLOR_HIGHLIGHT);
    result.highlightText = SystemColorRgb(COLOR_HIGHLIGHTTEXT);
    return result;
}

bool ClientAreaAnimationEnabled() {
    BOOL enabled = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0)) {
        return true;
    }
    return enabled != FALSE;
}

}  // namespace quorv
