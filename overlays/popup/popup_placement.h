#pragma once
// Where a popup opened at a screen point goes: its content rectangle on the work area of the point's
// monitor, and the window around it (a margin on each side for the shadow and the click-away area).
// Sizes are logical pixels; the point, the work area and the results are physical pixels.

#include "app/util/utils_window.h"

namespace quorv {

struct PopupPlacement {
    ScreenRect content;  // the content's rectangle
    ScreenRect window;   // the window: the content grown by the margin on every side
};

// Centred: the content hangs 30 below the point, centred on it across, and goes above the point when it
// would leave the work area at the bottom. Not centred: its top-left corner is at the point, and it
// opens to the left or above where it would leave the work area on the right or at the bottom. Either
// way it is then clamped into the work area (its left/top edge wins when it is larger than the area).
PopupPlacement PlacePopupNearPoint(const ScreenRect& work, ScreenPoint point, float width, float height, float margin,
                                   float scale, bool centred);

}  // namespace quorv
