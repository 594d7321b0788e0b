#pragma once
// The drawing of a gesture stroke: a round-capped line (smoothed with quadratic curves when asked), an
// arrow head at its end pointing along the last stretch of the stroke, and a dot where it began. The
// overlay's live trail and the result card's shape icon both use it.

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

// Nothing for fewer than two points.
void DrawGestureTrail(lumo::Canvas& canvas, const std::vector<lumo::Point>& points, const lumo::Color& color,
                      float width, bool smooth, bool startDot);

}  // namespace quorv
