#pragma once
// How a long screenshot turns the page: a wheel event injected as the user's own wheel, with the pointer
// over the captured region, so that windows which take the wheel through pointer input or direct
// manipulation scroll as they do for a user (a sent wheel message they ignore).

#include "app/util/utils_window.h"

namespace quorv {

struct LongScreenshotWheelStep {
    bool movePointer = false;    // the pointer is outside the region: it goes to `pointer` first
    Utils::ScreenPoint pointer;  // the region's centre
    int delta = 0;               // the wheel turn (negative: towards the end of the page)
};

// The step for a region (right and bottom exclusive) and a pointer now at `cursor`, turning the wheel
// `notches` notches of 120 down.
LongScreenshotWheelStep PlanLongScreenshotWheel(Utils::ScreenPoint cursor, int left, int top, int right, int bottom,
                                                int notches);

}  // namespace quorv
