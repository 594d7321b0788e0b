// Recognition of hand-drawn-like strokes: every default shape drawn at a random size and place,
// turned a little, sampled unevenly along its path and shaken by pointer noise.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "input/exclusion/fake_desktop.h"
#include "input/gestures/default_gesture_shapes.h"
#include "input/gestures/gesture_match.h"
#include "input/gestures/template_path.h"

namespace quorv {
namespace {

using Point = GestureMatch::Point;

// mt19937's output is fixed by the standard; the distributions of the library are not, so the
// uniform draws are made here to give the same strokes on every platform.
class Draws {
public:
    explicit Draws(std::uint32_t seed) : engine_(seed) {}
    double Uniform(double low, double high) {
        return low + (high - low) * (static_cast<double>(engine_()) / 4294967296.0);
    }

private:
    std::mt19937 engine_;
};

struct DrawStyle {
    double maxTurn;     // radians either way
    double jitter;      // pixels either way on each axis
    double minSpacing;  // pixels between pointer samples
    double maxSpacing;
};

// Walks the template's polyline at the given size, turned around its centre, and samples it at
// uneven distances, as pointer moves arrive; corners are only hit by chance.
std::vector<Point> DrawStroke(const std::vector<Point>& shape, const DrawStyle& style, Draws& draws) {
    const double size = draws.Uniform(60, 400) / 100.0;
    const double turn = draws.Uniform(-style.maxTurn, style.maxTurn);
    const double originX = draws.Uniform(0, 1500);
    const double originY = draws.Uniform(0, 800);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    std::vector<Point> path;
    for (const Point& p : shape) {
        const double x = (p.x - 50) * size;
        const double y = (p.y - 50) * size;
        path.push_back({originX + x * c - y * s, originY + x * s + y * c});
    }

    auto shaken = [&](Point p) {
        return Point{p.x + draws.Uniform(-style.jitter, style.jitter),
                     p.y + draws.Uniform(-style.jitter, style.jitter)};
    };
    std::vector<Point> stroke{shaken(path.front())};
    double untilNext = draws.Uniform(style.minSpacing, style.maxSpacing);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double dx = path[i].x - path[i - 1].x;
        const double dy = path[i].y - path[i - 1].y;
        const double length = std::sqrt(dx * dx + dy * dy);
        double at = 0;
        while (length - at >= untilNext) {
            at += untilNext;
            stroke.push_back(shaken({path[i - 1].x + dx * at / length, path[i - 1].y + dy * at / length}));
            untilNext = draws.Uniform(style.minSpacing, style.maxSpacing);
        }
        untilNext -= length - at;
    }
    stroke.push_back(shaken(path.back()));
    return stroke;
}

struct AccuracyResult {
    int recognised = 0;
    int total = 0;
    double Rate() const { return total == 0 ? 0 : 100.0 * recognised / total; }
};

AccuracyResult MeasureAccuracy(const DrawStyle& style, int strokes, std::uint32_t seed) {
    testing::FakeDesktop desktop;
    GestureMatch matcher(desktop);
    const nlohmann::json& list = testing::DefaultGestureList();
    matcher.ReloadFrom(nlohmann::json{{"gesture_list", list}});

    std::vector<std::string> names;
    std::vector<std::vector<Point>> shapes;
    for (const nlohmann::json& entry : list) {
        names.push_back(entry["shape"]);
        shapes.emplace_back();
        ParseTemplatePath(entry["path"].get<std::string>(), shapes.back());
    }

    Draws draws(seed);
    AccuracyResult result;
    for (int i = 0; i < strokes; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) % shapes.size();
        const auto recognition =
            matcher.Recognize(DrawStroke(shapes[k], style, draws), GestureMatch::kDefaultSensitivity);
        ++result.total;
        if (recognition && recognition->shape == names[k])
            ++result.recognised;
    }
    return result;
}

TEST(GestureAccuracyTest, RecognisesDrawnDefaultShapes) {
    ASSERT_EQ(testing::DefaultGestureList().size(), 36u);
    // Turned up to 15 degrees either way (the straight shapes lie 45 degrees apart), up to 3 px of
    // pointer noise on each axis, 2 to 14 px between samples.
    const DrawStyle style{15 * std::numbers::pi / 180, 3, 2, 14};
    const AccuracyResult result = MeasureAccuracy(style, 10000, 20261213);
    std::printf("gesture accuracy: %d of %d strokes recognised (%.2f %%)\n", result.recognised, result.total,
                result.Rate());
    EXPECT_GE(result.Rate(), 99.0);
}

}  // namespace
}  // namespace quorv
