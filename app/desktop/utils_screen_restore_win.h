#pragma once
// Crash-time repair of what the program changes on the screen: the gamma ramp of the brightness
// worker and the system cursors swapped during window drags. Safe to call from the crash filter.

namespace quorv::Utils {

void RestoreScreenAtCrash() noexcept;

}  // namespace quorv::Utils
