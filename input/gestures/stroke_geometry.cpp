#include "input/gestures/stroke_geometry.h"

#include <cmath>

namespace quorv {

namespace {

double Distance(const GesturePoint& a, const GesturePoint& b) {
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

}  // namespace

std::vector<GesturePoint> ResampleStroke(const std::vector<GesturePoint>& points, std::size_t n) {
    std::vector<GesturePoint> out;
    if (points.empty())
        return out;
    if (n == 0) {
        out.push_back(points.front());
        return out;
    }
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += Distance(points[i - 1], points[i]);
    const double step = total / static_cast<double>(n);

    out.reserve(n + 1);
    out.push_back(points.front());
    GesturePoint prev = points.front();
    double acc = 0;
    std::size_t i = 1;
    while (i < points.size()) {
        const double d = Distance(prev, points[i]);
        if (d == 0) {
            ++i;
            continue;
        }
        if (acc + d < step) {
            acc += d;
            prev = points[i];
            ++i;
            continue;
        }
        const double t = (step - acc) / d;
        const GesturePoint q{prev.x * (1 - t) + points[i].x * t, prev.y * (1 - t) + points[i].y * t};
        out.push_back(q);
        if (out.size() == n + 1)
            break;
        prev = q;
        acc = 0;
        // points[i] is taken again: the next step may end on the same segment.
    }
    if (out.size() <= n)
        out.push_back(points.back());
    return out;
}

std::vector<double> StrokeDirections(const std::vector<GesturePoint>& points) {
    std::vector<double> angles;
    if (points.size() < 2)
        return angles;
    angles.reserve(points.size() - 1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        angles.push_back(std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x));
    }
    return angles;
}

}  // namespace quorv
