#include "overlays/gesture/gesture_trail.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/paint.h"
#include "lumo/core/path.h"

namespace quorv {

void DrawGestureTrail(lumo::Canvas& canvas, const std::vector<lumo::Point>& points, const lumo::Color& color,
                      float width, bool smooth, bool startDot) {
    const std::size_t n = points.size();
    if (n < 2) {
        return;
    }
    lumo::Point tip = points[n - 1];
    lumo::Point prev = tip;
    float distance = 0.0f;
    for (std::size_t walked = 0, i = n - 1; walked < kArrowWalkPoints && i > 0; ++walked) {
        --i;
        prev = points[i];
        distance = std::hypot(tip.x - prev.x, tip.y - prev.y);
        if (distance > kArrowWalkDistance) {
            break;
        }
    }
    if (distance >= kArrowMinDistance) {
        constexpr float kSpread = 3.14159265358979f / 6.0f;
        const float angle = std::atan2(tip.y - prev.y, tip.x - prev.x);
        const float length = ArrowHeadLength(width);
        lumo::Path head;
        head.moveTo(tip.x, tip.y);
        head.lineTo(tip.x - length * std::cos(angle - kSpread), tip.y - length * std::sin(angle - kSpread));
        head.lineTo(tip.x - length * std::cos(angle + kSpread), tip.y - length * std::sin(angle + kSpread));
        head.close();
        lumo::Paint fill;
        fill.color = color;
        fill.style = lumo::Paint::kFill;
        canvas.drawPath(head, fill);
        tip = {tip.x - 1.5f * width * std::cos(angle), tip.y - 1.5f * width * std::sin(angle)};
    }
    lumo::Path line;
    line.moveTo(points[0].x, points[0].y);
    if (smooth && n > 2) {
        for (std::size_t j = 1; j + 1 < n - 1; ++j) {
            const lumo::Point& next = points[j + 1];
            line.quadTo(points[j].x, points[j].y, (points[j].x + next.x) / 2.0f, (points[j].y + next.y) / 2.0f);
        }
        line.quadTo(points[n - 2].x, points[n - 2].y, tip.x, tip.y);
    } else {
        for (std::size_t j = 1; j + 1 < n; ++j) {
            line.lineTo(points[j].x, points[j].y);
        }
        line.lineTo(tip.x, tip.y);
    }
    lumo::Paint stroke;
    stroke.color = color;
    stroke.style = lumo::Paint::kStroke;
    stroke.strokeWidth = width;
    stroke.strokeCap = 1;
    stroke.strokeJoin = 1;
    canvas.drawPath(line, stroke);
    if (startDot) {
        lumo::Paint dot;
        dot.color = color;
        dot.style = lumo::Paint::kFill;
        canvas.drawCircle(points[0].x, points[0].y, StartDotRadius(width), dot);
    }
}

lumo::Rect GestureTrailTailBounds(const std::vector<lumo::Point>& points, std::size_t first, float width) {
    if (first >= points.size())
        return {};
    lumo::Rect bounds{points[first].x, points[first].y, points[first].x, points[first].y};
    for (std::size_t i = first + 1; i < points.size(); ++i) {
        bounds.left = std::min(bounds.left, points[i].x);
        bounds.top = std::min(bounds.top, points[i].y);
        bounds.right = std::max(bounds.right, points[i].x);
        bounds.bottom = std::max(bounds.bottom, points[i].y);
    }
    return bounds.inflated(GestureTrailReach(width));
}

}  // namespace quorv
