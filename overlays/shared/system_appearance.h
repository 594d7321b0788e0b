#pragma once
// The per-user system settings the overlays follow: the dark app theme, high contrast and client-area
// animation.

#include <cstdint>

namespace quorv {

// The high-contrast theme: whether it is on and, when it is, its colours as 0xRRGGBB.
struct SystemContrast {
    bool on = false;
    std::uint32_t windowText = 0;
    std::uint32_t window = 0xFFFFFF;
    std::uint32_t highlight = 0;
    std::uint32_t highlightText = 0xFFFFFF;
};
// Read anew at each call (cheap), so what is built after a change follows it.
SystemContrast SystemHighContrast();

// True when the system asks applications for the dark theme.
bool SystemPrefersDarkTheme();
// True when the system's client-area animation setting is on (also when it cannot be read).
bool ClientAreaAnimationEnabled();

}  // namespace quorv
