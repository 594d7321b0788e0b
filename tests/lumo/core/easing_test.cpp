#include "lumo/core/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumo {
namespace {

TEST(Easing, KnownValuesAtHalf) {
    struct Case {
        int kind;
        float expected;
    };
    const Case cases[] = {{0, 0.5f},       {1, 0.25f},
                          {2, 0.75f},      {3, 0.5f},
                          {7, 0.125f},     {8, 0.875f},
                          {9, 0.5f},       {16, 1 - std::cos(3.1415927f / 4)},
                          {18, 0.5f},      {20, 1 - std::pow(2.0f, -5.0f)},
                          {32, 0.765625f}, {99, 0.5f},
                          {-4, 0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Easing(c.kind).transform(0.5f), c.expected, 1e-6) << c.kind;
}

TEST(Easing, EndsAndOutOfRangeInputsForEveryKind) {
    for (int kind = -1; kind <= Easing::kCurveCount; ++kind) {
        const Easing e(kind);
        EXPECT_EQ(e.transform(-0.5f), 0.0f) << kind;
        EXPECT_EQ(e.transform(1.5f), 1.0f) << kind;
        EXPECT_EQ(e.transform(NAN), 0.0f) << kind;
        EXPECT_EQ(e.transform(INFINITY), 0.0f) << kind;
        EXPECT_EQ(e.transform(0.0f), 0.0f) << kind;
        EXPECT_EQ(e.transform(1.0f), 1.0f) << kind;
        const float mid = e.transform(0.3f);
        EXPECT_TRUE(std::isfinite(mid)) << kind;
    }
}

TEST(Easing, ElasticSnapsNearTheEnds) {
    for (int kind : {25, 26, 27}) {
        EXPECT_EQ(Easing(kind).transform(0.00001f), 0.0f) << kind;
        EXPECT_EQ(Easing(kind).transform(0.999f), 1.0f) << kind;
    }
    EXPECT_GT(Easing(Curve::easeOutBack).transform(0.7f), 1.0f);  // back out overshoots, unclamped
}

TEST(Easing, CustomCurves) {
    Easing nanCurve;
    nanCurve.custom = [](float) { return NAN; };
    EXPECT_FLOAT_EQ(nanCurve.transform(0.4f), 0.4f);
    nanCurve.kind = 8;
    EXPECT_FLOAT_EQ(nanCurve.transform(0.4f), 0.4f);  // the custom curve wins over the kind
    EXPECT_EQ(nanCurve.transform(-3.0f), 0.0f);
}

TEST(Easing, CubicBezier) {
    EXPECT_NO_THROW(Easing::cubicBezier(0.22f, 1, 0.36f, 1));
    EXPECT_NO_THROW(Easing::cubicBezier(0.2f, -2, 0.5f, 3));  // y may leave [0, 1]
    for (auto args : {std::array<float, 4>{1.2f, 0, 0.5f, 1}, std::array<float, 4>{0.2f, NAN, 0.5f, 1},
                      std::array<float, 4>{0.2f, 0, -0.1f, 1}, std::array<float, 4>{0.2f, 0, 0.5f, INFINITY}}) {
        try {
            Easing::cubicBezier(args[0], args[1], args[2], args[3]);
            ADD_FAILURE() << "expected invalid_argument";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Bezier x control points must be in [0, 1] and all points finite");
        }
    }
    const Easing linear = Easing::cubicBezier(0, 0, 1, 1);
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f})
        EXPECT_NEAR(linear.transform(t), t, 2e-6) << t;
    const Easing entrance = Easing::cubicBezier(0.22f, 1, 0.36f, 1);
    EXPECT_GT(entrance.transform(0.3f), 0.3f);
}

}  // namespace
}  // namespace lumo
