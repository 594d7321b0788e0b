#include "overlays/gesture/trail_window_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "overlays/gesture/gesture_trail.h"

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

TEST(TrailWindowPlacement, HugsTheStrokeWithItsPenAndStaysOnTheScreen) {
    const GestureRectI screen{0, 0, 1280, 800};
    const TrailWindowMetrics pen4;  // reach 16, margin 48
    TrailWindowMetrics pen20;
    pen20.penWidth = 20.0f;
    pen20.scale = 1.5f;  // reach 107, margin 72
    struct Case {
        const char* why;
        GestureRectI current;
        GestureRectI stroke;
        const TrailWindowMetrics& metrics;
        GestureRectI screen;
        GestureRectI expected;
    };
    const GestureRectI first{536, 336, 665, 465};
    const Case cases[] = {
        {"the first window: the point, the pen's reach and the margin", {}, {600, 400, 601, 401}, pen4, screen, first},
        {"covered with the pen's reach: unchanged", first, {600, 400, 640, 440}, pen4, screen, first},
        {"past the right edge: that side alone moves out",
         first,
         {600, 400, 660, 401},
         pen4,
         screen,
         {536, 336, 724, 465}},
        {"taller on both sides at once: both move out",
         first,
         {600, 300, 601, 500},
         pen4,
         screen,
         {536, 236, 665, 564}},
        {"towards the screen's left edge: clipped there", first, {20, 400, 601, 401}, pen4, screen, {0, 336, 665, 465}},
        {"begun in the bottom-right corner", {}, {1275, 795, 1276, 796}, pen4, screen, {1211, 731, 1280, 800}},
        {"begun in the top-left corner", {}, {2, 3, 3, 4}, pen4, screen, {0, 0, 67, 68}},
        {"a wide pen at 150 %: its reach and the scaled margin",
         {},
         {600, 400, 601, 401},
         pen20,
         screen,
         {421, 221, 780, 580}},
        {"a monitor left of the primary one",
         {},
         {-1915, 500, -1914, 501},
         pen4,
         {-1920, 0, 1280, 1080},
         {-1920, 436, -1850, 565}},
        {"points off the screen: the window stays", first, {1300, 900, 1310, 910}, pen4, screen, first},
        {"no points: no window", {}, {}, pen4, screen, {}},
        {"no points: the window stays", first, {}, pen4, screen, first},
    };
    for (const Case& c : cases) {
        const GestureRectI placed = PlaceTrailWindow(c.current, c.stroke, c.metrics, c.screen);
        EXPECT_EQ(placed, c.expected) << c.why << ": " << Text(placed);
    }
    EXPECT_EQ(TrailPenReach(pen4), 16);
    EXPECT_EQ(TrailPenReach(pen20), 107);
}

// A stroke as the load benchmark draws it (300 moves of 1.5 px to the right along a wave of 80 px), point by
// point: the window always holds every point with the pen's reach, never shrinks, and is resized at most
// once per margin the stroke travels on each axis.
TEST(TrailWindowPlacement, AWaveStrokeStaysCoveredAndResizesOncePerMargin) {
    const GestureRectI screen{0, 0, 1280, 800};
    const TrailWindowMetrics metrics;
    const int reach = TrailPenReach(metrics);
    GestureRectI window{}, bounds{};
    int resizes = 0;
    for (int i = 0; i <= 300; ++i) {
        const int x = 300 + static_cast<int>(i * 1.5);
        const int y = 400 + static_cast<int>(std::lround(80 * std::sin(i / 20.0)));
        bounds = UniteRects(bounds, {x, y, x + 1, y + 1});
        const GestureRectI next = PlaceTrailWindow(window, bounds, metrics, screen);
        EXPECT_TRUE(
            Covers(next, {bounds.left - reach, bounds.top - reach, bounds.right + reach, bounds.bottom + reach}))
            << "point " << i << ": " << Text(next);
        EXPECT_TRUE(window.right <= window.left || Covers(next, window)) << "point " << i << " shrank it";
        resizes += next == window ? 0 : 1;
        window = next;
    }
    const int travelled = (bounds.right - bounds.left + 47) / 48 + (bounds.bottom - bounds.top + 47) / 48;
    EXPECT_LE(resizes, 1 + travelled) << "resized " << resizes << " times";
    EXPECT_EQ(window.left, 300 - reach - 48) << "the side the stroke never passed stays";
}

TEST(PenWindowPlacement, HoldsTheTrailsNewestPartAndMovesOnOnlyWhenItLeaves) {
    const GestureRectI screen{0, 0, 1280, 800};
    const TrailWindowMetrics pen4;  // reach 16
    TrailWindowMetrics pen20;
    pen20.penWidth = 20.0f;
    pen20.scale = 1.5f;  // reach 107
    struct Case {
        const char* why;
        GestureRectI current;
        GestureRectI newest;
        const TrailWindowMetrics& metrics;
        GestureRectI screen;
        GestureRectI expected;
    };
    const GestureRectI first{520, 320, 680, 480};
    const Case cases[] = {
        {"the first window: centred on the newest part", {}, {600, 400, 601, 401}, pen4, screen, first},
        {"held with the pen's reach: unchanged", first, {620, 380, 660, 440}, pen4, screen, first},
        {"the reach past the right edge: centred again", first, {640, 400, 665, 401}, pen4, screen,
         {572, 320, 732, 480}},
        {"at the screen's corner: moved inside it", {}, {1275, 5, 1276, 6}, pen4, screen, {1120, 0, 1280, 160}},
        {"a newest part larger than the side: its size", {}, {100, 100, 300, 120}, pen4, screen, {84, 30, 316, 190}},
        {"a wide pen at 150 %: the side scaled", {}, {600, 400, 601, 401}, pen20, screen, {480, 280, 720, 520}},
        {"a screen smaller than the side: the screen", {}, {50, 50, 51, 51}, pen4, {0, 0, 100, 120}, {0, 0, 100, 120}},
        {"a monitor left of the primary one", {}, {-1915, 500, -1914, 501}, pen4, {-1920, 0, 1280, 1080},
         {-1920, 420, -1760, 580}},
        {"points off the screen: the window stays", first, {1300, 900, 1310, 910}, pen4, screen, first},
        {"no points: the window stays", first, {}, pen4, screen, first},
    };
    for (const Case& c : cases) {
        const GestureRectI placed = PlacePenWindow(c.current, c.newest, c.metrics, kPenWindowSide, c.screen);
        EXPECT_EQ(placed, c.expected) << c.why << ": " << Text(placed);
    }
}

// The load benchmark's wave, point by point, as the controller hands it over: the pen window always holds
// the drawing that changes (the last points with the pen's reach) and moves on a few times a second, so the
// trail's window below presents that often.
TEST(PenWindowPlacement, AWaveStrokeStaysOnThePenWindowWhichMovesOnRarely) {
    const GestureRectI screen{0, 0, 1280, 800};
    const TrailWindowMetrics metrics;
    const int reach = TrailPenReach(metrics);
    std::vector<GestureRectI> points;
    GestureRectI pen{};
    int moves = 0;
    for (int i = 0; i <= 300; ++i) {
        const int x = 300 + static_cast<int>(i * 1.5);
        const int y = 400 + static_cast<int>(std::lround(80 * std::sin(i / 20.0)));
        points.push_back({x, y, x + 1, y + 1});
        GestureRectI newest{};
        for (std::size_t k = GestureTrailRedrawFrom(points.size() - 1); k < points.size(); ++k)
            newest = UniteRects(newest, points[k]);
        const GestureRectI next = PlacePenWindow(pen, newest, metrics, kPenWindowSide, screen);
        EXPECT_TRUE(Covers(next, {newest.left - reach, newest.top - reach, newest.right + reach, newest.bottom + reach}))
            << "point " << i << ": " << Text(next);
        EXPECT_EQ(next.right - next.left, kPenWindowSide);
        EXPECT_EQ(next.bottom - next.top, kPenWindowSide);
        moves += next == pen ? 0 : 1;
        pen = next;
    }
    EXPECT_LE(moves, 12) << "moved on " << moves << " times in the 3 s stroke";
}

}  // namespace
}  // namespace quorv
