#pragma once
// The two per-user system settings the overlays follow: the dark app theme and client-area animation.

namespace quorv {

// True when the system asks applications for the dark theme.
bool SystemPrefersDarkTheme();
// True when the system's client-area animation setting is on (also when it cannot be read).
bool ClientAreaAnimationEnabled();

}  // namespace quorv
