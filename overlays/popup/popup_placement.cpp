#include "overlays/popup/popup_placement.h"

#include <algorithm>
#include <cmath>

namespace quorv {

namespace {

int ToPhysical(float logical, float scale) {
    return static_cast<int>(std::ceil(logical * scale));
}

}  // namespace

PopupPlacement PlacePopupNearPoint(Utils::ScreenPoint point, const Utils::ScreenRect& work, float scale, float width,
                                   float height, float margin, bool centred) {
    const int w = ToPhysical(width, scale);
    const int h = ToPhysical(height, scale);
    const int g = ToPhysical(margin, scale);
    const int gap = centred ? ToPhysical(kCentredPopupGap, scale) : 0;

    int x = centred ? point.x - w / 2 : point.x;
    int y = point.y + gap;
    if (!centred && x + w > work.right) {
        x = point.x - w;
    }
    if (y + h > work.bottom) {
        y = point.y - gap - h;
    }
    x = std::clamp(x, work.left, std::max(work.left, work.right - w));
    y = std::clamp(y, work.top, std::max(work.top, work.bottom - h));

    PopupPlacement placement;
    placement.content = {x, y, x + w, y + h};
    placement.window = {x - g, y - g, x + w + g, y + h + g};
    return placement;
}

}  // namespace quorv
