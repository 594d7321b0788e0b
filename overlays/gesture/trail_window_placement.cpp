#include "overlays/gesture/trail_window_placement.h"

#include <algorithm>
#include <cmath>

#include "overlays/gesture/gesture_trail.h"

namespace quorv {
namespace {

bool HasNoArea(const GestureRectI& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// One axis of the grown window: [low, high) holds [wantLow, wantHigh) with `margin` beyond each end that
// grew, rounded up to a multiple of `step` on the side that grew (split when both or none did), then clipped
// to [screenLow, screenHigh).
void GrowAxis(int& low, int& high, bool hadWindow, int wantLow, int wantHigh, int margin, int step, int screenLow,
              int screenHigh) {
    const bool growsLow = !hadWindow || wantLow < low;
    const bool growsHigh = !hadWindow || wantHigh > high;
    if (!growsLow && !growsHigh)
        return;
    int newLow = hadWindow ? std::min(low, wantLow) : wantLow;
    int newHigh = hadWindow ? std::max(high, wantHigh) : wantHigh;
    if (growsLow)
        newLow = wantLow - margin < newLow ? wantLow - margin : newLow;
    if (growsHigh)
        newHigh = wantHigh + margin > newHigh ? wantHigh + margin : newHigh;
    const int length = newHigh - newLow;
    const int extra = (length + step - 1) / step * step - length;
    if (growsLow && growsHigh) {
        newLow -= extra / 2;
        newHigh += extra - extra / 2;
    } else if (growsHigh) {
        newHigh += extra;
    } else {
        newLow -= extra;
    }
    // Clipped to the screen: the window cannot grow past it, so nothing is kept for later there.
    low = std::max(newLow, screenLow);
    high = std::min(newHigh, screenHigh);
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
    const GestureRectI want{std::max(strokeBounds.left - reach, screen.left), std::max(strokeBounds.top - reach, screen.top),
                            std::min(strokeBounds.right + reach, screen.right),
                            std::min(strokeBounds.bottom + reach, screen.bottom)};
    if (HasNoArea(want))
        return current;
    const bool hadWindow = !HasNoArea(current);
    if (hadWindow && current.left <= want.left && current.top <= want.top && current.right >= want.right &&
        current.bottom >= want.bottom)
        return current;
    const float scale = metrics.scale > 0 ? metrics.scale : 1.0f;
    const int margin = std::max(static_cast<int>(std::lround(metrics.margin * scale)), 0);
    const int step = std::max(metrics.step, 1);
    GestureRectI next = hadWindow ? current : want;
    GrowAxis(next.left, next.right, hadWindow, want.left, want.right, margin, step, screen.left, screen.right);
    GrowAxis(next.top, next.bottom, hadWindow, want.top, want.bottom, margin, step, screen.top, screen.bottom);
    return next;
}

}  // namespace quorv
