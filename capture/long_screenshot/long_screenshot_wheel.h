#pragma once
// How a long screenshot turns the page: a wheel event injected as the user's own wheel, with the pointer
// over the captured region, so that windows which take the wheel through pointer input or direct
// manipulation scroll as they do for a user (a sent wheel message they ignore).

#include "app/util/utils_window.h"

namespace quorv {

struct LongScreenshotWheelStep {
    // Where the wheel turns: the pointer where it is inside the region, else the region's centre. The
    // event carries this place itself: a pointer placed by a separate call can still be reported at
    // its old place when the wheel event is queued, and the wheel then goes to the window there.
    ScreenPoint pointer;
    int delta = 0;  // the wheel turn (negative: towards the end of the page)
};

// The step for a region (right and bottom exclusive) and a pointer now at `cursor`, turning the wheel
// `notches` notches of 120 down.
LongScreenshotWheelStep PlanLongScreenshotWheel(ScreenPoint cursor, int left, int top, int right, int bottom,
                                                int notches);

// How the wheel reaches the window under the region.
enum class LongScreenshotWheelRoute {
    Inject,        // an injected wheel at the pointer (LongScreenshotWheelStep)
    SendToWindow,  // a wheel message sent to the window itself
};

// The system's wheel routing (0: to the focused window, 1: hybrid, which routes a desktop program's
// wheel to the focus too, 2: to the window under the pointer; -1 when the system does not say) and
// whether the window's root is in front. An injected wheel goes where the system routes it, so it
// is used unless that is the focus of another window.
LongScreenshotWheelRoute ChooseLongScreenshotWheelRoute(int systemRouting, bool targetInFront);

}  // namespace quorv
