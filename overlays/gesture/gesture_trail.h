#pragma once
// The drawing of a gesture stroke: a round-capped line (smoothed with quadratic curves when asked), an
// arrow head at its end pointing along the last stretch of the stroke, and a dot where it began. The
// overlay's live trail and the result card's shape icon both use it. A trail that grows or whose last point
// moves changes its drawing near its end alone: GestureTrailTailBounds gives that part, so a frame repaints
// it and not the whole stroke.

#include <cstddef>
#include <vector>

#include "lumo/core/canvas.h"
#include "lumo/core/color.h"
#include "lumo/core/geometry.h"

namespace quorv {

inline constexpr int kArrowWalkPoints = 10;         // points walked back from the tip for the head's direction
inline constexpr float kArrowWalkDistance = 15.0f;  // the walk stops at the first point farther than this
inline constexpr float kArrowMinDistance = 5.0f;    // no head for a shorter last stretch

// Head length and start-dot radius for a trail width.
inline float ArrowHeadLength(float width) {
    return width * 2.5f > 10.0f ? width * 2.5f : 10.0f;
}
inline float StartDotRadius(float width) {
    return width * 1.25f > 4.0f ? width * 1.25f : 4.0f;
}

// How far the drawing reaches past a point (logical pixels): half the line, the arrow head or the start
// dot, and the edges' anti-aliasing.
inline float GestureTrailReach(float width) {
    const float mark = ArrowHeadLength(width) > StartDotRadius(width) ? ArrowHeadLength(width) : StartDotRadius(width);
    return width / 2.0f + mark + 2.0f;
}

// The points a change of the trail from index `changed` on (a point replaced, removed or added there)
// draws differently: from three before it, as a smoothed stretch runs from the middle of the two points
// before its own and the last stretch bends towards the arrow head.
inline std::size_t GestureTrailRedrawFrom(std::size_t changed) {
    return changed > 3 ? changed - 3 : 0;
}

// The rectangle holding the drawing of the points from `first` on (with the pen's reach); empty when
// there are none.
lumo::Rect GestureTrailTailBounds(const std::vector<lumo::Point>& points, std::size_t first, float width);

// Nothing for fewer than two points.
void DrawGestureTrail(lumo::Canvas& canvas, const std::vector<lumo::Point>& points, const lumo::Color& color,
                      float width, bool smooth, bool startDot);

}  // namespace quorv
