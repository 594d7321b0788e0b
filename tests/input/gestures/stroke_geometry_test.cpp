#include "input/gestures/stroke_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/gestures/template_path.h"

namespace quorv {
namespace {

struct ResampleCase {
    std::string name;
    std::vector<GesturePoint> input;
    std::size_t n;
    std::vector<GesturePoint> expected;
};

TEST(StrokeGeometryTest, ResamplesAtEqualArcLength) {
    const std::vector<ResampleCase> cases = {
        {"empty input", {}, 64, {}},
        {"no steps keeps the first point", {{3, 4}, {9, 9}}, 0, {{3, 4}}},
        {"a single point gives first and last", {{3, 4}}, 64, {{3, 4}, {3, 4}}},
        {"coincident points give first and last", {{1, 1}, {1, 1}, {1, 1}}, 64, {{1, 1}, {1, 1}}},
        {"straight line", {{0, 0}, {100, 0}}, 4, {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}}},
        {"corner on a sample", {{0, 0}, {0, 10}, {10, 10}}, 4, {{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}}},
        {"uneven input spacing",
         {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {10, 0}},
         5,
         {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}}},
        {"corner between samples", {{0, 0}, {0, 3}, {4, 3}}, 2, {{0, 0}, {0.5, 3}, {4, 3}}},
    };
    for (const ResampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<GesturePoint> out = ResampleStroke(c.input, c.n);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.expected[i].x, 1e-9) << "point " << i;
            EXPECT_NEAR(out[i].y, c.expected[i].y, 1e-9) << "point " << i;
        }
    }
}

TEST(StrokeGeometryTest, PositiveLengthGivesOneMorePointThanSteps) {
    // Many short, uneven segments: the walk must neither stop early nor overshoot.
    std::vector<GesturePoint> wiggle;
    for (int i = 0; i < 997; ++i)
        wiggle.push_back({i * 0.37 + (i % 7) * 0.11, std::sin(i * 0.05) * 40});
    for (std::size_t n : {1u, 2u, 63u, 64u, 500u, 5000u}) {
        const std::vector<GesturePoint> out = ResampleStroke(wiggle, n);
        EXPECT_EQ(out.size(), n + 1) << n;
        EXPECT_DOUBLE_EQ(out.front().x, wiggle.front().x);
    }
}

TEST(StrokeGeometryTest, DirectionsFollowScreenAxes) {
    const std::vector<double> d = StrokeDirections({{0, 0}, {0, -10}, {10, -10}, {10, 0}, {0, 0}});
    ASSERT_EQ(d.size(), 4u);
    EXPECT_DOUBLE_EQ(d[0], -std::numbers::pi / 2);  // up: y grows downward
    EXPECT_DOUBLE_EQ(d[1], 0);                      // right
    EXPECT_DOUBLE_EQ(d[2], std::numbers::pi / 2);   // down
    EXPECT_DOUBLE_EQ(d[3], std::numbers::pi);       // left
    EXPECT_TRUE(StrokeDirections({{5, 5}}).empty());
    EXPECT_TRUE(StrokeDirections({}).empty());
}

struct PathCase {
    std::string text;
    TemplatePathStatus status;
    std::vector<GesturePoint> points;  // checked for kOk only
};

TEST(TemplatePathTest, ReadsPointsAndRejectsBadNumbers) {
    using S = TemplatePathStatus;
    const std::vector<PathCase> cases = {
        {"0,100 0,0", S::kOk, {{0, 100}, {0, 0}}},
        {"  10,20   30,40 ", S::kOk, {{10, 20}, {30, 40}}},
        {"-5,105 1.5,-2.25 1e2,0", S::kOk, {{-5, 105}, {1.5, -2.25}, {100, 0}}},
        {"1,2,3 4,5", S::kOk, {{4, 5}}},  // three parts: piece skipped
        {"7 8,9", S::kOk, {{8, 9}}},      // no comma: piece skipped
        {"5px,6px", S::kOk, {{5, 6}}},    // trailing characters ignored
        {"", S::kOk, {}},
        {"0, 100", S::kBadNumber, {}},  // "0," has an empty second part
        {"a,1 0,0", S::kBadNumber, {}},
        {"1,b", S::kBadNumber, {}},
        {"1e999,0 0,0", S::kBadNumber, {}},  // outside the range of a double
        {"0,0 ,5", S::kBadNumber, {}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<GesturePoint> points{{42, 42}};
        ASSERT_EQ(ParseTemplatePath(c.text, points), c.status);
        if (c.status != S::kOk)
            continue;
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].x, c.points[i].x);
            EXPECT_DOUBLE_EQ(points[i].y, c.points[i].y);
        }
    }
}

}  // namespace
}  // namespace quorv
