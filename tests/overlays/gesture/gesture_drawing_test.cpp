#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "app/util/startup_log_capture.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "overlays/gesture/gesture_surface.h"
#include "overlays/gesture/gesture_trail.h"

namespace quorv {
namespace {

using lumo::Point;
using lumo::test::CanvasOp;
using lumo::test::RecordingCanvas;

std::vector<const CanvasOp*> OpsNamed(const RecordingCanvas& canvas, const std::string& name) {
    std::vector<const CanvasOp*> found;
    for (const CanvasOp& op : canvas.ops) {
        if (op.name == name)
            found.push_back(&op);
    }
    return found;
}

const lumo::Color kColor{0.5f, 0.2f, 0.9f, 1.0f};

TEST(DrawGestureTrail, TwoPointsAreALineWithHeadAndDot) {
    struct Case {
        float width;
        float head;
        float dot;
    };
    for (const Case c : {Case{1, 10, 4}, Case{20, 50, 25}, Case{4, 10, 5}}) {
        RecordingCanvas canvas;
        DrawGestureTrail(canvas, {{0, 0}, {100, 0}}, kColor, c.width, true, true);
        const auto paths = OpsNamed(canvas, "drawPath");
        ASSERT_EQ(paths.size(), 2u) << "head and line";
        const auto& head = paths[0]->path.points();
        ASSERT_EQ(head.size(), 3u);
        EXPECT_EQ(head[0], (Point{100, 0}));
        EXPECT_NEAR(100 - head[1].x, c.head * std::cos(3.14159265f / 6), 1e-3) << c.width;
        EXPECT_EQ(paths[1]->paint.style, lumo::Paint::kStroke);
        EXPECT_EQ(paths[1]->paint.strokeWidth, c.width);
        EXPECT_EQ(paths[1]->paint.strokeCap, 1);
        const auto& line = paths[1]->path.points();
        ASSERT_EQ(line.size(), 2u) << "a straight line for two points";
        EXPECT_NEAR(line[1].x, 100 - 1.5f * c.width, 1e-4) << "the line ends inside the head";
        const auto dots = OpsNamed(canvas, "drawCircle");
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_FLOAT_EQ(dots[0]->rect.right - dots[0]->rect.left, 2 * c.dot);
    }
}

TEST(DrawGestureTrail, ShortStrokesAndOptions) {
    RecordingCanvas shortStroke;
    DrawGestureTrail(shortStroke, {{0, 0}, {4, 0}}, kColor, 4, true, false);
    EXPECT_EQ(OpsNamed(shortStroke, "drawPath").size(), 1u) << "no head below 5 px";
    EXPECT_TRUE(OpsNamed(shortStroke, "drawCircle").empty());
    RecordingCanvas single;
    DrawGestureTrail(single, {{0, 0}}, kColor, 4, true, true);
    EXPECT_TRUE(single.ops.empty());
}

TEST(DrawGestureTrail, HeadDirectionComesFromThe11thLastPointWhenTheEndIsBunched) {
    // The ten points before the tip lie within 15 px of it: the walk ends at the 11th-last point.
    std::vector<Point> points{{0, 100}, {205, 10}};
    for (int x = 201; x <= 210; ++x)
        points.push_back({static_cast<float>(x), 0});
    ASSERT_EQ(points.size(), 12u);
    RecordingCanvas canvas;
    DrawGestureTrail(canvas, points, kColor, 4, true, true);
    const auto paths = OpsNamed(canvas, "drawPath");
    ASSERT_EQ(paths.size(), 2u);
    const auto& head = paths[0]->path.points();
    const Point tip = points.back();
    const float direction = std::atan2(tip.y - (head[1].y + head[2].y) / 2, tip.x - (head[1].x + head[2].x) / 2);
    EXPECT_NEAR(direction, std::atan2(0.0f - 10.0f, 210.0f - 205.0f), 1e-3);
    EXPECT_GT(paths[1]->path.points().size(), 3u) << "smoothed with curves";
}

struct SurfaceFixture : ::testing::Test {
    lumo::test::FakeFrameClock clock;
    lumo::HeadlessWindow window;
    std::shared_ptr<GestureSurface> surface =
        std::make_shared<GestureSurface>(FeatureGuard("GestureFrame"), Point{0, 0}, 1.0f);
    void SetUp() override {
        surface->setSize(800, 600);
        window.setRootWidget(surface);
        window.renderFrame(nullptr);
    }
    void frameAfter(double ms) {
        clock.advanceMs(ms);
        window.renderFrame(nullptr);
    }
    static GestureOverlaySnapshot WithText(std::string text) {
        GestureOverlaySnapshot s;
        s.text = std::move(text);
        s.cardCenter = {400, 300};
        return s;
    }
};

TEST_F(SurfaceFixture, CardFadesInDipsOnChangeAndVanishesAtOnce) {
    surface->Update(WithText("Copy"), true);
    EXPECT_FLOAT_EQ(surface->CardOpacity(), 0.7f);
    frameAfter(90);
    EXPECT_FLOAT_EQ(surface->CardOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(surface->TextAlpha(), 1.0f);

    surface->Update(WithText("Paste"), true);
    frameAfter(25);
    EXPECT_NEAR(surface->TextAlpha(), 0.85f, 0.02f) << "the text dips when it changes";
    frameAfter(60);
    EXPECT_NEAR(surface->TextAlpha(), 1.0f, 1e-4);

    surface->Update(WithText(""), true);
    EXPECT_EQ(surface->CardOpacity(), 0.0f) << "no fade out";
    surface->Update(WithText("Copy"), false);
    EXPECT_EQ(surface->CardOpacity(), 1.0f) << "without animation the card shows at once";
}

TEST_F(SurfaceFixture, IconIsScaledIntoTheCard) {
    GestureOverlaySnapshot s = WithText("Up");
    s.iconPoints = {{0, 100}, {0, 0}};
    surface->Update(s, false);
    RecordingCanvas canvas;
    surface->onPaint(&canvas);
    const auto paths = OpsNamed(canvas, "drawPath");
    ASSERT_FALSE(paths.empty());
    const auto& icon = paths.back()->path.points();  // the icon's line (no dot, head first)
    ASSERT_GE(icon.size(), 2u);
    EXPECT_FLOAT_EQ(icon.front().x, 400.0f);
    EXPECT_FLOAT_EQ(icon.front().y, 300.0f - 20.0f + 22.0f) << "100 scaled by 44/100 around the middle";
}

TEST_F(SurfaceFixture, LivePointerFollowsAndIsReplacedByHandedOverPoints) {
    surface->AppendPoints({{10, 10}, {20, 10}});
    surface->FollowPointer(30, 12);
    EXPECT_EQ(surface->TrailPoints().size(), 3u);
    surface->FollowPointer(31, 12);
    EXPECT_EQ(surface->TrailPoints().size(), 3u) << "at most one live point";
    surface->AppendPoints({{40, 10}});
    EXPECT_EQ(surface->TrailPoints(), (std::vector<Point>{{10, 10}, {20, 10}, {40, 10}}));
}

TEST_F(SurfaceFixture, DrawingIsShiftedToThePopupItsPlacedOn) {
    surface->AppendPoints({{110, 60}, {150, 60}});
    surface->SetViewOffset({100, 50});
    RecordingCanvas canvas;
    surface->onPaint(&canvas);
    const auto lines = OpsNamed(canvas, "drawPath");
    ASSERT_FALSE(lines.empty());
    const lumo::Matrix& m = lines.back()->matrix;
    EXPECT_EQ(m, lumo::Matrix::translation(-100, -50)) << "overlay point (110, 60) lands at (10, 10) on the popup";
    EXPECT_EQ(lines.back()->path.points().front(), (Point{110, 60})) << "the points stay in overlay pixels";
}

class FailingSurface : public GestureSurface {
public:
    using GestureSurface::GestureSurface;

protected:
    void LabelTick(float, float, float, bool) override { throw std::runtime_error("tick"); }
};

TEST(GestureSurface, AFailingLabelTickClosesTheFrameOnce) {
    lumo::test::FakeFrameClock clock;
    lumo::HeadlessWindow window;
    testing_support::StartupLogCapture log;
    int closes = 0;
    auto surface = std::make_shared<FailingSurface>(FeatureGuard("GestureFrame", [&] { ++closes; }), Point{0, 0}, 1.0f);
    window.setRootWidget(surface);
    window.renderFrame(nullptr);
    GestureOverlaySnapshot s;
    s.text = "Copy";
    surface->Update(s, true);
    for (int i = 0; i < 4; ++i) {
        clock.advanceMs(20);
        window.renderFrame(nullptr);
    }
    EXPECT_EQ(closes, 1) << "one close request, then the animation is stopped";
    EXPECT_EQ(log.Count("[GestureFrame] animation failed: tick"), 1u) << log.Text();
}

}  // namespace
}  // namespace quorv
