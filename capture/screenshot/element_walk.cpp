#include "capture/screenshot/element_walk.h"

#include <algorithm>

#include "capture/screenshot/screenshot_decisions.h"

namespace quorv {

bool IsPickableControlType(int controlType) {
    switch (controlType) {
        case 50000:  // button
        case 50004:  // edit
        case 50005:  // link
        case 50006:  // image
        case 50007:  // list item
        case 50008:  // list
        case 50026:  // group
        case 50028:  // data grid
        case 50030:  // document
        case 50033:  // pane
        case 50036:  // table
            return true;
        default:
            return false;
    }
}

std::optional<ScreenRect> IntersectScreenRects(const ScreenRect& a, const ScreenRect& b) {
    const ScreenRect common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                            std::min(a.bottom, b.bottom)};
    if (common.right <= common.left || common.bottom <= common.top)
        return std::nullopt;
    return common;
}

std::optional<ScreenRect> ClipElementRect(const ScreenRect& bounds, const ScreenRect& clip, int minSide) {
    const std::optional<ScreenRect> clipped = IntersectScreenRects(bounds, clip);
    if (!clipped || clipped->right - clipped->left < minSide || clipped->bottom - clipped->top < minSide)
        return std::nullopt;
    return clipped;
}

bool ElementRectList::Add(const ScreenRect& rect) {
    const bool listed = std::any_of(rects_.begin(), rects_.end(), [&](const ScreenRect& known) {
        return known.left == rect.left && known.top == rect.top && known.right == rect.right &&
               known.bottom == rect.bottom;
    });
    if (listed)
        return false;
    rects_.push_back(rect);
    return true;
}

std::vector<HoverCandidate> WithElementCandidates(std::vector<HoverCandidate> windowCandidates,
                                                  const std::vector<ScreenRect>& elements, std::uint64_t window,
                                                  ScreenPoint origin) {
    windowCandidates.reserve(windowCandidates.size() + elements.size());
    for (const ScreenRect& rect : elements)
        windowCandidates.push_back(
            ToSurfaceCandidate(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, window, origin));
    return windowCandidates;
}

}  // namespace quorv
