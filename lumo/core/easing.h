#pragma once

#include <cstdint>
#include <functional>

namespace lumo {

// Maps linear progress t in [0, 1] to eased progress: one of 34 built-in curves, or a custom function.
class Easing {
public:
    static constexpr int kLinear = 0;
    static constexpr int kEaseInOut = 3;
    static constexpr int kCubicOut = 8;
    static constexpr int kCurveCount = 34;

    Easing() = default;
    explicit Easing(int k) : kind(k) {}

    // Non-finite t counts as 0; t is clamped; 0 and 1 pass unchanged; a non-finite curve result gives t.
    float transform(float t) const;

    // A custom curve through (0,0), (x1,y1), (x2,y2), (1,1). x1 and x2 must lie in [0, 1] and every value
    // must be finite (std::invalid_argument otherwise).
    static Easing cubicBezier(float x1, float y1, float x2, float y2);

    int32_t kind = kEaseInOut;
    std::function<float(float)> custom;
};

}  // namespace lumo
