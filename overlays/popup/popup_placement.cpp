#include "overlays/popup/popup_placement.h"

#include <algorithm>
#include <cmath>

namespace quorv {
namespace {

int Physical(float logical, float scale) {
    return static_cast<int>(std::ceil(logical * scale));
}

}  // namespace

PopupPlacement PlacePopupNearPoint(const ScreenRect& work, ScreenPoint point, float width, float height, float margin,
                                   float scale, bool centred) {
    const int w = Physical(width, scale);
    const int h = Physical(height, scale);
    const int g = Physical(margin, scale);
    const int gap = centred ? Physical(30, scale) : 0;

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
