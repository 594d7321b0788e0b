#pragma once

#include <cstdint>
#include <functional>

namespace lumo {

// The built-in curves by the number each has as an Easing kind.
enum class Curve : int32_t {
    linear = 0,
    easeIn = 1,
    easeOut = 2,
    easeInOut = 3,
    easeInQuad = 4,
    easeOutQuad = 5,
    easeInOutQuad = 6,
    easeInCubic = 7,
    easeOutCubic = 8,
    easeInOutCubic = 9,
    easeInQuart = 10,
    easeOutQuart = 11,
    easeInOutQuart = 12,
    easeInQuint = 13,
    easeOutQuint = 14,
    easeInOutQuint = 15,
    easeInSine = 16,
    easeOutSine = 17,
    easeInOutSine = 18,
    easeInExpo = 19,
    easeOutExpo = 20,
    easeInOutExpo = 21,
    easeInCirc = 22,
    easeOutCirc = 23,
    easeInOutCirc = 24,
    easeInElastic = 25,
    easeOutElastic = 26,
    easeInOutElastic = 27,
    easeInBack = 28,
    easeOutBack = 29,
    easeInOutBack = 30,
    easeInBounce = 31,
    easeOutBounce = 32,
    easeInOutBounce = 33,
};

// Maps linear progress t in [0, 1] to eased progress: one of 34 built-in curves, or a custom function.
class Easing {
public:
    static constexpr int kCurveCount = 34;

    Easing() = default;
    explicit Easing(Curve curve) : kind(static_cast<int32_t>(curve)) {}
    // A kind outside the built-in curves is linear.
    explicit Easing(int k) : kind(k) {}

    // Non-finite t counts as 0; t is clamped; 0 and 1 pass unchanged; a non-finite curve result gives t.
    float transform(float t) const;

    // A custom curve through (0,0), (x1,y1), (x2,y2), (1,1). x1 and x2 must lie in [0, 1] and every value
    // must be finite (std::invalid_argument otherwise).
    static Easing cubicBezier(float x1, float y1, float x2, float y2);

    int32_t kind = static_cast<int32_t>(Curve::easeInOut);
    std::function<float(float)> custom;
};

}  // namespace lumo
