#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/util/startup_log_capture.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"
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

TEST(GestureTrailTailBounds, HoldTheDrawingOfThePointsFromTheFirstOn) {
    const std::vector<Point> points{{100, 100}, {200, 50}, {300, 150}, {310, 160}};
    struct Case {
        std::size_t first;
        float width;
        lumo::Rect expected;  // before the reach is added
    };
    for (const Case c : {Case{0, 4, {100, 50, 310, 160}}, Case{2, 4, {300, 150, 310, 160}},
                         Case{3, 20, {310, 160, 310, 160}}}) {
        const float reach = GestureTrailReach(c.width);
        EXPECT_EQ(GestureTrailTailBounds(points, c.first, c.width), c.expected.inflated(reach)) << c.first;
    }
    EXPECT_TRUE(GestureTrailTailBounds(points, 4, 4).isEmpty());
    EXPECT_TRUE(GestureTrailTailBounds({}, 0, 4).isEmpty());
    EXPECT_GE(GestureTrailReach(4), ArrowHeadLength(4) + 2.0f) << "the head and its anti-aliased edge";
    EXPECT_GE(GestureTrailReach(40), StartDotRadius(40) + 2.0f);
    EXPECT_EQ(GestureTrailRedrawFrom(10), 7u) << "a stretch runs from the middle of its points before";
    EXPECT_EQ(GestureTrailRedrawFrom(2), 0u);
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

// A long trail along the top of the popup, then one more point far from its start.
TEST_F(SurfaceFixture, NewPointsAndThePointerRepaintTheTrailsEndAlone) {
    std::vector<Point> trail;
    for (int x = 20; x <= 700; x += 20)
        trail.push_back({static_cast<float>(x), 40});
    surface->AppendPoints(trail);
    window.renderFrame(nullptr);
    ASSERT_EQ(window.pendingFrame, 0);

    surface->AppendPoints({{720, 60}});
    EXPECT_FALSE(window.widgetDirty) << "the widget as a whole stays painted";
    const lumo::Rect appended = window.dirtyRect;
    EXPECT_TRUE(appended.contains(720, 60)) << "the new tip";
    EXPECT_TRUE(appended.contains(700, 40)) << "the old tip and its head";
    EXPECT_TRUE(appended.contains(672, 40)) << "the stretch that bent towards the old head";
    EXPECT_FALSE(appended.contains(400, 40)) << "the middle of the stroke stays";
    EXPECT_FALSE(appended.contains(20, 40)) << "the start dot stays";
    window.renderFrame(nullptr);

    surface->FollowPointer(730, 90);
    EXPECT_FALSE(window.widgetDirty);
    EXPECT_TRUE(window.dirtyRect.contains(730, 90));
    EXPECT_FALSE(window.dirtyRect.contains(400, 40));
    window.renderFrame(nullptr);

    surface->SetViewOffset({300, 0});
    window.renderFrame(nullptr);
    surface->FollowPointer(740, 100);
    EXPECT_TRUE(window.dirtyRect.contains(440, 100)) << "the popup's pixels: shifted by the view offset";
    EXPECT_FALSE(window.dirtyRect.contains(740, 100));
}

// The controller hands the view over at every shape it recognises: a view that draws what the popup shows
// asks for no frame, a changed one (the trail's colour, the card's text) for the whole popup.
TEST_F(SurfaceFixture, AnUnchangedViewRepaintsNothing) {
    surface->AppendPoints({{10, 10}, {200, 10}});
    GestureOverlaySnapshot view = WithText("Copy");
    surface->Update(view, true);
    frameAfter(100);
    ASSERT_EQ(window.pendingFrame, 0);
    struct Case {
        const char* name;
        void (*change)(GestureOverlaySnapshot&);
        bool repaints;
    };
    const Case cases[] = {
        {"the same view", [](GestureOverlaySnapshot&) {}, false},
        {"another trail colour", [](GestureOverlaySnapshot& s) { s.trailColor = lumo::Color::fromRgb(0x10b981, 1.0f); },
         true},
        {"the same again", [](GestureOverlaySnapshot&) {}, false},
        {"another text", [](GestureOverlaySnapshot& s) { s.text = "Paste"; }, true},
    };
    for (const Case& c : cases) {
        c.change(view);
        surface->Update(view, true);
        EXPECT_EQ(window.pendingFrame != 0, c.repaints) << c.name;
        frameAfter(100);
        ASSERT_EQ(window.pendingFrame, 0) << c.name;
    }
}

// Frames that repaint only the trail's end show what frames drawn afresh show, through growth, a live
// pointer that wanders and returns, points that replace it, and a turn back over the stroke.
TEST(GestureSurfacePartialFrames, MatchFramesDrawnAfresh) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 200;
    lumo::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.background = {0, 0, 0, 0};
    lumo::HeadlessWindow window(options);
    auto gesture = std::make_shared<GestureSurface>(FeatureGuard("GestureFrame"), Point{0, 0}, 1.0f);
    gesture->setSize(kWidth, kHeight);
    GestureOverlaySnapshot snapshot;
    snapshot.showResult = false;
    snapshot.width = 6.0f;
    gesture->Update(snapshot, false);
    window.setRootWidget(gesture);
    auto kept = lumo::Surface::createOffscreen(kWidth, kHeight);
    auto fresh = lumo::Surface::createOffscreen(kWidth, kHeight);
    ASSERT_TRUE(kept && fresh);
    lumo::FrameDamageState keptState;
    int partialFrames = 0;
    auto check = [&](const std::string& step) {
        const lumo::FrameOutcome outcome = lumo::renderWindowFrame(window, kept.get(), keptState, false, "Test");
        ASSERT_TRUE(outcome.ok) << step;
        if (outcome.partial && outcome.damage.width() < kWidth)
            ++partialFrames;
        lumo::FrameDamageState none;
        window.requestRepaint({});
        ASSERT_TRUE(lumo::renderWindowFrame(window, fresh.get(), none, true, "Test").ok) << step;
        const lumo::SurfaceSnapshot a = kept->snapshot();
        const lumo::SurfaceSnapshot b = fresh->snapshot();
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        int worst = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xff) -
                                       static_cast<int>((b.pixels[i] >> shift) & 0xff));
                if (d > worst) {
                    worst = d;
                    at = i;
                }
            }
        }
        EXPECT_LE(worst, 2) << step << ": differs at " << at % kWidth << "," << at / kWidth;
    };
    check("empty");
    gesture->AppendPoints({{20, 100}, {28, 96}});
    check("first points");
    for (int i = 1; i <= 12; ++i) {
        gesture->FollowPointer(28 + i * 9, 96 - static_cast<int>(40 * std::sin(i / 3.0)));
        check("pointer " + std::to_string(i));
        if (i % 3 == 0) {
            gesture->AppendPoints({{28.0f + i * 9, 96.0f - std::round(40.0f * std::sin(i / 3.0f))}});
            check("points " + std::to_string(i));
        }
    }
    gesture->FollowPointer(200, 180);
    check("a far jump");
    gesture->FollowPointer(60, 120);
    check("back over the stroke");
    gesture->AppendPoints({{50, 150}, {40, 100}, {140, 60}});
    check("several points at once");
    EXPECT_GE(partialFrames, 15) << "the frames repainted a part";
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
