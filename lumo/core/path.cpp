#include "lumo/core/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumo {

namespace {
constexpr float kCircleK = 0.5522848f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoThirds = 0.6666667f;
}  // namespace

void fitCornerRadii(float width, float height, float& rx, float& ry) {
    rx = std::max(rx, 0.0f);
    ry = std::max(ry, 0.0f);
    if (width > 0.0f && height > 0.0f && rx != 0.0f && ry != 0.0f) {
        const float f = std::min({1.0f, (width * 0.5f) / rx, (height * 0.5f) / ry});
        rx *= f;
        ry *= f;
    } else {
        rx = 0.0f;
        ry = 0.0f;
    }
}

void Path::moveTo(float x, float y) {
    commands_.push_back(kPathMove);
    points_.push_back({x, y});
    current_ = {x, y};
}

void Path::lineTo(float x, float y) {
    commands_.push_back(kPathLine);
    points_.push_back({x, y});
    current_ = {x, y};
}

void Path::quadTo(float cx, float cy, float x, float y) {
    const Point p0 = current_;
    cubicTo(p0.x + (cx - p0.x) * kTwoThirds, p0.y + (cy - p0.y) * kTwoThirds, x + (cx - x) * kTwoThirds,
            y + (cy - y) * kTwoThirds, x, y);
}

void Path::cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    commands_.push_back(kPathCubic);
    points_.push_back({c1x, c1y});
    points_.push_back({c2x, c2y});
    points_.push_back({x, y});
    current_ = {x, y};
}

void Path::close() {
    commands_.push_back(kPathClose);
}

void Path::addRect(const Rect& r) {
    moveTo(r.left, r.top);
    lineTo(r.right, r.top);
    lineTo(r.right, r.bottom);
    lineTo(r.left, r.bottom);
    close();
}

void Path::addRoundRect(const Rect& r, float rx, float ry) {
    if (r.right <= r.left || r.top >= r.bottom)
        return;
    fitCornerRadii(r.width(), r.height(), rx, ry);
    if (rx == 0.0f && ry == 0.0f) {
        addRect(r);
        return;
    }
    const float k = kCircleK;
    const float L = r.left, T = r.top, R = r.right, B = r.bottom;
    moveTo(L + rx, T);
    lineTo(R - rx, T);
    cubicTo(R - rx + rx * k, T, R, T + ry - ry * k, R, T + ry);
    lineTo(R, B - ry);
    cubicTo(R, B - ry + ry * k, R - rx + rx * k, B, R - rx, B);
    lineTo(L + rx, B);
    cubicTo(L + rx - rx * k, B, L, B - ry + ry * k, L, B - ry);
    lineTo(L, T + ry);
    cubicTo(L, T + ry - ry * k, L + rx - rx * k, T, L + rx, T);
    close();
}

void Path::appendArc(float cx, float cy, float rx, float ry, float startDegrees, float sweepDegrees) {
    if (std::fabs(sweepDegrees) < 0.001f)
        return;
    float theta = startDegrees * std::numbers::pi_v<float> / 180.0f;
    const float sweep = sweepDegrees * std::numbers::pi_v<float> / 180.0f;
    commands_.push_back(kPathMove);
    points_.push_back({cx + rx * std::cos(theta), cy + ry * std::sin(theta)});
    float remaining = sweep;
    while (std::fabs(remaining) > 0.001f) {
        const float step = std::fabs(remaining) <= kHalfPi ? remaining : (sweep < 0 ? -kHalfPi : kHalfPi);
        const float k = std::tan(step / 4.0f) * 4.0f / 3.0f;
        const float phi = theta + step;
        const float ct = std::cos(theta), st = std::sin(theta), cp = std::cos(phi), sp = std::sin(phi);
        commands_.push_back(kPathCubic);
        points_.push_back({cx + rx * (ct - k * st), cy + ry * (st + k * ct)});
        points_.push_back({cx + rx * (cp + k * sp), cy + ry * (sp - k * cp)});
        points_.push_back({cx + rx * cp, cy + ry * sp});
        remaining -= step;
        theta = phi;
    }
}

void Path::addOval(const Rect& r) {
    const float cx = (r.left + r.right) * 0.5f;
    const float cy = (r.top + r.bottom) * 0.5f;
    appendArc(cx, cy, r.width() * 0.5f, r.height() * 0.5f, 0.0f, 360.0f);
    close();
}

void Path::addCircle(float cx, float cy, float radius) {
    addOval({cx - radius, cy - radius, cx + radius, cy + radius});
}

}  // namespace lumo
