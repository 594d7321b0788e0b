#include "lumo/core/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace lumo {

namespace {

constexpr float kTwoPi = 6.2831855f;

float bounce(float x) {
    constexpr float k = 7.5625f;
    if (x < 0.36363637f)
        return k * x * x;
    if (x < 0.72727275f) {
        x -= 0.54545456f;
        return k * x * x + 0.75f;
    }
    if (x < 0.90909094f) {
        x -= 0.8181818f;
        return k * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return k * x * x + 0.984375f;
}

float quadIn(float t) {
    return t * t;
}
float quadOut(float t) {
    return t * (2 - t);
}
float quadInOut(float t) {
    const float u = 2 * t;
    if (u < 1)
        return 0.5f * u * u;
    return -0.5f * ((u - 1) * (u - 3) - 1);
}
float pow2(float x) {
    return std::pow(2.0f, x);
}

using CurveFunction = float (*)(float);

const std::array<CurveFunction, Easing::kCurveCount>& curves() {
    static const std::array<CurveFunction, Easing::kCurveCount> table = {
        [](float t) { return t; },
        quadIn,
        quadOut,
        quadInOut,
        quadIn,
        quadOut,
        quadInOut,
        [](float t) { return t * t * t; },
        [](float t) {
            const float s = t - 1;
            return s * s * s + 1;
        },
        [](float t) {
            const float u = 2 * t;
            if (u < 1)
                return 0.5f * u * u * u;
            const float s = u - 2;
            return 0.5f * (s * s * s + 2);
        },
        [](float t) { return t * t * t * t; },
        [](float t) {
            const float s = t - 1;
            return 1 - s * s * s * s;
        },
        [](float t) {
            const float u = 2 * t;
            if (u < 1)
                return 0.5f * u * u * u * u;
            const float s = u - 2;
            return -0.5f * (s * s * s * s - 2);
        },
        [](float t) { return t * t * t * t * t; },
        [](float t) {
            const float s = t - 1;
            return s * s * s * s * s + 1;
        },
        [](float t) {
            const float u = 2 * t;
            if (u < 1)
                return 0.5f * u * u * u * u * u;
            const float s = u - 2;
            return 0.5f * (s * s * s * s * s + 2);
        },
        [](float t) { return 1 - std::cos(t * std::numbers::pi_v<float> / 2); },
        [](float t) { return std::sin(t * std::numbers::pi_v<float> / 2); },
        [](float t) { return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1); },
        [](float t) { return t == 0 ? 0.0f : pow2(10 * (t - 1)); },
        [](float t) { return t == 1 ? 1.0f : 1 - pow2(-10 * t); },
        [](float t) {
            if (t == 0)
                return 0.0f;
            if (t == 1)
                return 1.0f;
            const float u = 2 * t;
            if (u < 1)
                return 0.5f * pow2(10 * (u - 1));
            return 0.5f * (2 - pow2(-10 * (u - 1)));
        },
        [](float t) { return 1 - std::sqrt(1 - t * t); },
        [](float t) {
            const float s = t - 1;
            return std::sqrt(1 - s * s);
        },
        [](float t) {
            const float u = 2 * t;
            if (u < 1)
                return -0.5f * (std::sqrt(1 - u * u) - 1);
            const float s = u - 2;
            return 0.5f * (std::sqrt(1 - s * s) + 1);
        },
        [](float t) {
            if (t <= 0.00001f)
                return 0.0f;
            if (t >= 0.999f)
                return 1.0f;
            return -(pow2(10 * (t - 1)) * std::sin((t - 1 - 0.075f) * kTwoPi / 0.3f));
        },
        [](float t) {
            if (t <= 0.00001f)
                return 0.0f;
            if (t >= 0.999f)
                return 1.0f;
            return pow2(-10 * t) * std::sin((t - 0.075f) * kTwoPi / 0.3f) + 1;
        },
        [](float t) {
            if (t <= 0.00001f)
                return 0.0f;
            if (t >= 0.999f)
                return 1.0f;
            const float a = 2 * t - 1;
            const float s = std::sin((a - 0.1125f) * kTwoPi / 0.45f);
            if (2 * t < 1)
                return -0.5f * pow2(10 * a) * s;
            return 0.5f * pow2(-10 * a) * s + 1;
        },
        [](float t) { return t * t * (2.70158f * t - 1.70158f); },
        [](float t) {
            const float s = t - 1;
            return s * s * (2.70158f * s + 1.70158f) + 1;
        },
        [](float t) {
            const float u = 2 * t;
            if (u < 1)
                return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
            const float s = u - 2;
            return 0.5f * (s * s * (3.5949094f * s + 2.5949094f) + 2);
        },
        [](float t) { return 1 - bounce(1 - t); },
        [](float t) { return bounce(t); },
        [](float t) {
            if (t < 0.5f)
                return 0.5f * (1 - bounce(1 - 2 * t));
            return 0.5f * bounce(2 * t - 1) + 0.5f;
        },
    };
    return table;
}

}  // namespace

float Easing::transform(float t) const {
    if (!std::isfinite(t))
        t = 0;
    t = std::clamp(t, 0.0f, 1.0f);
    if (t == 0.0f || t == 1.0f)
        return t;
    float r;
    if (custom) {
        r = custom(t);
    } else if (kind >= 0 && kind < kCurveCount) {
        r = curves()[static_cast<size_t>(kind)](t);
    } else {
        r = t;
    }
    return std::isfinite(r) ? r : t;
}

Easing Easing::cubicBezier(float x1, float y1, float x2, float y2) {
    const bool finite = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    if (!finite || x1 < 0 || x1 > 1 || x2 < 0 || x2 > 1) {
        throw std::invalid_argument("Bezier x control points must be in [0, 1] and all points finite");
    }
    Easing e(Curve::easeInOut);
    e.custom = [x1, y1, x2, y2](float x) {
        auto bez = [](float s, float p1, float p2) {
            const float m = 1 - s;
            return 3 * m * m * s * p1 + 3 * m * s * s * p2 + s * s * s;
        };
        float lo = 0, hi = 1;
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) / 2;
            if (x > bez(mid, x1, x2)) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return bez((lo + hi) / 2, y1, y2);
    };
    return e;
}

}  // namespace lumo
