#include "overlays/gesture/trail_window_placement.h"

#include <algorithm>
#include <cmath>

#include "overlays/gesture/gesture_trail.h"

namespace quorv {
namespace {

bool HasNoArea(const GestureRectI& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

int TrailPenReach(const TrailWindowMetrics& metrics) {
    const float pen = metrics.penWidth;
    const float scale = metrics.scale > 0 ? metrics.scale : 1.0f;
    return static_cast<int>(std::ceil((pen + std::max(ArrowHeadLength(pen), StartDotRadius(pen))) * scale)) + 2;
}

GestureRectI PlaceTrailWindow(const GestureRectI& current, const GestureRectI& strokeBounds,
                              const TrailWindowMetrics& metrics, const GestureRectI& screen) {
    if (HasNoArea(strokeBounds) || HasNoArea(screen))
        return current;
    const int reach = TrailPenReach(metrics);
    const GestureRectI want{
        std::max(strokeBounds.left - reach, screen.left), std::max(strokeBounds.top - reach, screen.top),
        std::min(strokeBounds.right + reach, screen.right), std::min(strokeBounds.bottom + reach, screen.bottom)};
    if (HasNoArea(want))
        return current;
    const bool none = HasNoArea(current);
    if (!none && current.left <= want.left && current.top <= want.top && current.right >= want.right &&
        current.bottom >= want.bottom)
        return current;
    const float scale = metrics.scale > 0 ? metrics.scale : 1.0f;
    const int margin = std::max(static_cast<int>(std::lround(metrics.margin * scale)), 0);
    GestureRectI next = none ? want : current;
    if (none || want.left < current.left)
        next.left = std::max(want.left - margin, screen.left);
    if (none || want.top < current.top)
        next.top = std::max(want.top - margin, screen.top);
    if (none || want.right > current.right)
        next.right = std::min(want.right + margin, screen.right);
    if (none || want.bottom > current.bottom)
        next.bottom = std::min(want.bottom + margin, screen.bottom);
    return next;
}

}  // namespace quorv
