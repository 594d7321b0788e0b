#include "overlays/gesture/trail_window_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorv {
namespace {

std::string Text(const GestureRectI& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

bool Covers(const GestureRectI& outer, const GestureRectI& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

TEST(TrailWindowPlacement, GrowsInStepsAroundTheStrokeAndStaysOnTheScreen) {
    const GestureRectI screen{0, 0, 1280, 800};
    const TrailWindowMetrics pen4;  // reach 16, margin 48, step 256
    TrailWindowMetrics pen20;
    pen20.penWidth = 20.0f;
    pen20.scale = 1.5f;  // reach 107, margin 72
    const TrailWindowMetrics& standard = pen4;
    struct Case {
        const char* why;
        GestureRectI current;
        GestureRectI stroke;
        const TrailWindowMetrics& metrics;
        GestureRectI screen;
        GestureRectI expected;
    };
    const GestureRectI first{473, 273, 729, 529};
    const Case cases[] = {
        {"the first window: one step, centred on the stroke", {}, {600, 400, 601, 401}, standard, screen, first},
        {"covered with the pen's reach: unchanged", first, {600, 400, 700, 450}, standard, screen, first},
        {"past the right edge: the next step to the right, the rest unchanged", first, {600, 400, 720, 401},
         standard, screen, {473, 273, 985, 529}},
        {"taller on both sides at once: the step split between them", first, {600, 200, 601, 600}, standard, screen,
         {473, 16, 729, 784}},
        {"towards the screen's left edge: clipped there", first, {20, 400, 601, 401}, standard, screen,
         {0, 273, 729, 529}},
        {"begun in the bottom-right corner", {}, {1275, 795, 1276, 796}, standard, screen, {1142, 662, 1280, 800}},
        {"begun in the top-left corner", {}, {2, 3, 3, 4}, standard, screen, {0, 0, 138, 138}},
        {"a wide pen at 150 %: its reach and the scaled margin", {}, {600, 400, 601, 401}, pen20, screen,
         {345, 145, 857, 657}},
        {"a monitor left of the primary one", {}, {-1915, 500, -1914, 501}, standard, {-1920, 0, 1280, 1080},
         {-1920, 373, -1781, 629}},
        {"no points: no window", {}, {}, standard, screen, {}},
        {"no points: the window stays", first, {}, standard, screen, first},
    };
    for (const Case& c : cases) {
        const GestureRectI placed = PlaceTrailWindow(c.current, c.stroke, c.metrics, c.screen);
        EXPECT_EQ(placed, c.expected) << c.why << ": " << Text(placed);
    }
    EXPECT_EQ(TrailPenReach(pen4), 16);
    EXPECT_EQ(TrailPenReach(pen20), 107);
}

// A stroke as the load benchmark draws it (300 moves of 1.5 px to the right along a wave of 80 px), point by
// point: the window always holds every point with the pen's reach, never shrinks, and is resized a few
// times, where growing by the margin alone resizes it at every few dozen points.
TEST(TrailWindowPlacement, AWaveStrokeResizesTheWindowSeldom) {
    const GestureRectI screen{0, 0, 1280, 800};
    const auto resizes = [&](int step) {
        TrailWindowMetrics metrics;
        metrics.step = step;
        const int reach = TrailPenReach(metrics);
        GestureRectI window{}, bounds{};
        int count = 0;
        for (int i = 0; i <= 300; ++i) {
            const int x = 300 + static_cast<int>(i * 1.5);
            const int y = 400 + static_cast<int>(std::lround(80 * std::sin(i / 20.0)));
            bounds = UniteRects(bounds, {x, y, x + 1, y + 1});
            const GestureRectI next = PlaceTrailWindow(window, bounds, metrics, screen);
            EXPECT_TRUE(Covers(next, {bounds.left - reach, bounds.top - reach, bounds.right + reach,
                                      bounds.bottom + reach}))
                << "point " << i << ": " << Text(next);
            EXPECT_TRUE(window.right <= window.left || Covers(next, window)) << "point " << i << " shrank it";
            count += next == window ? 0 : 1;
            window = next;
        }
        return count;
    };
    const int stepped = resizes(256);
    const int marginOnly = resizes(1);
    EXPECT_LE(stepped, 4) << stepped << " resizes, by the margin alone " << marginOnly;
    EXPECT_GE(marginOnly, 2 * stepped);
}

}  // namespace
}  // namespace quorv
