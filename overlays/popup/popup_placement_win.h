#pragma once
// Placing a toolkit popup at a screen point on the work area of the point's monitor (see
// PlacePopupNearPoint for the rule).

#include <windows.h>

namespace lumo {
class Win32Window;
}

namespace quorv {

// Moves and sizes the popup window (topmost, not activated) and returns the content's rectangle through
// out. Sizes are logical pixels at the window's scale. Throws std::runtime_error "Cannot query popup
// monitor" when the monitor's work area cannot be read.
void PositionPopupNearPoint(RECT& out, lumo::Win32Window* window, POINT point, float width, float height, float margin,
                            bool centred);

}  // namespace quorv
