#pragma once
// The part of a monitor that the program places windows in, the one way every window, menu and card asks.

#include <windows.h>

namespace base {

// The monitor's work area, or the whole monitor when the shell reports a work area with no room in it (Wine's
// desktop does for a while as its task bar is placed): a window centred, clamped or maximised into an empty
// area would end with no height or off the screen.
RECT UsableWorkArea(const MONITORINFO& info);

// The usable work area of the monitor nearest to a point; false (and an empty rectangle) when the system
// cannot say which.
bool UsableWorkAreaNear(POINT point, RECT* area);

}  // namespace base
