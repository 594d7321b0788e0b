#pragma once
// Where a popup opened at a screen point goes: the pin menu puts its top-left corner at the point, the
// selection toolbar centres itself 30 units below it. Both flip to stay inside the work area of the
// point's monitor and are then kept inside it.

#include "app/util/utils_window.h"

namespace lumo {
class Win32Window;
}

namespace quorv {

// The distance between the point and a centred popup, in logical pixels.
inline constexpr float kCentredPopupGap = 30.0f;

struct PopupPlacement {
    Utils::ScreenRect content;  // the popup's visible content, physical pixels
    Utils::ScreenRect window;   // the content grown by the margin on every side
};

// Sizes are logical pixels; scale turns them into physical ones (rounded up). Not centred: the content's
// top-left corner is at the point, or its right edge when it would pass the work area's right edge.
// Centred: the content is centred on the point's column, its top edge the gap below the point. Both
// modes open above the point (by the gap when centred) when they would pass the bottom, and are then
// clamped into the work area (its left and top edges win for content larger than the area).
PopupPlacement PlacePopupNearPoint(Utils::ScreenPoint point, const Utils::ScreenRect& work, float scale, float width,
                                   float height, float margin, bool centred);

// Places the window by that rule on the work area of the monitor nearest the point (topmost, not
// activated) and gives back the content rectangle. Throws std::runtime_error "Cannot query popup
// monitor" when the monitor cannot be read. UI thread.
Utils::ScreenRect PositionPopupNearPoint(lumo::Win32Window* window, Utils::ScreenPoint point, float width, float height,
                                         float margin, bool centred);

}  // namespace quorv
