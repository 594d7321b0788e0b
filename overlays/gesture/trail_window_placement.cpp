#include "overlays/gesture/trail_window_placement.h"

#include <algorithm>
#include <cmath>

#include "overlays/gesture/gesture_trail.h"

namespace quorv {
namespace {

bool HasNoArea(const GestureRectI& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool Holds(const GestureRectI& outer, const GestureRectI& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Points' bounds grown by the pen's reach, inside the screen.
GestureRectI WithReach(const GestureRectI& bounds, int reach, const GestureRectI& screen) {
    return {std::max(bounds.left - reach, screen.left), std::max(bounds.top - reach, screen.top),
            std::min(bounds.right + reach, screen.right), std::min(bounds.bottom + reach, screen.bottom)};
}

// A span of `length` centred on [low, high), moved inside [min, max) (cut to it when longer).
void CentreSpan(int low, int high, int length, int min, int max, int& from, int& to) {
    length = std::min(std::max(length, high - low), max - min);
    from = std::clamp(low + (high - low) / 2 - length / 2, min, max - length);
    to = from + length;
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
    const GestureRectI want = WithReach(strokeBounds, reach, screen);
    if (HasNoArea(want))
        return current;
    const bool none = HasNoArea(current);
    if (!none && Holds(current, want))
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

GestureRectI PlacePenWindow(const GestureRectI& current, const GestureRectI& newest, const TrailWindowMetrics& metrics,
                            int side, const GestureRectI& screen) {
    if (HasNoArea(newest) || HasNoArea(screen))
        return current;
    const GestureRectI want = WithReach(newest, TrailPenReach(metrics), screen);
    if (HasNoArea(want))
        return current;
    if (!HasNoArea(current) && Holds(current, want))
        return current;
    const float scale = metrics.scale > 0 ? metrics.scale : 1.0f;
    const int length = std::max(static_cast<int>(std::lround(side * scale)), 1);
    GestureRectI next;
    CentreSpan(want.left, want.right, length, screen.left, screen.right, next.left, next.right);
    CentreSpan(want.top, want.bottom, length, screen.top, screen.bottom, next.top, next.bottom);
    return next;
}

}  // namespace quorv
