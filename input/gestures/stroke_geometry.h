#pragma once
// The geometry shared by template compilation and stroke matching: equal arc-length resampling and
// the direction of each resampled segment.

#include <cstddef>
#include <vector>

namespace quorv {

// A point of a stroke (screen pixels) or of a template (the 0 to 100 box); y grows downward.
struct GesturePoint {
    double x = 0;
    double y = 0;
};

// Resamples a polyline to n equal arc-length steps: n + 1 points for a stroke of positive length, the
// first and the last point for a stroke without length, the first point alone for n = 0, nothing for
// an empty input.
std::vector<GesturePoint> ResampleStroke(const std::vector<GesturePoint>& points, std::size_t n);

// The angle (atan2, radians) of each segment: m points give m - 1 angles. An upward segment on the
// screen has the angle -pi/2.
std::vector<double> StrokeDirections(const std::vector<GesturePoint>& points);

}  // namespace quorv
