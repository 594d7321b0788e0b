#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "overlays/find_mouse/find_mouse_settings.h"
#include "overlays/find_mouse/find_mouse_shake.h"
#include "overlays/find_mouse/find_mouse_surface.h"
#include "overlays/shared/window_message.h"
#include "tests/app/config/mistyped_config.h"

namespace quorv {
namespace {

using lumo::test::CanvasOp;
using lumo::test::RecordingCanvas;

// Horizontal zig-zag: `reversals` direction changes, one report per `stepMs`, steps of `step` px.
struct ShakeRun {
    int reversals;
    int step;
    std::uint64_t stepMs;
    bool vertical;
};

int ShakesSeen(ShakeTracker& tracker, const ShakeRun& run, std::uint64_t& now, int threshold = 7) {
    int x = 500;
    int y = 500;
    int direction = 1;
    int shakes = 0;
    // Two reports per leg: the first leg sets the direction, every later leg reverses it.
    for (int leg = 0; leg <= run.reversals; ++leg) {
        for (int i = 0; i < 2; ++i) {
            (run.vertical ? y : x) += direction * run.step;
            now += run.stepMs;
            shakes += tracker.Add(x, y, now, threshold) ? 1 : 0;
        }
        direction = -direction;
    }
    return shakes;
}

TEST(ShakeTracker, ReversalTable) {
    struct Case {
        const char* name;
        ShakeRun run;
        int shakes;
    };
    const Case cases[] = {
        {"seven quick horizontal reversals", {7, 20, 30, false}, 1},
        {"six are not enough", {6, 20, 30, false}, 0},
        {"steps of 5 px never count", {12, 5, 30, false}, 0},
        {"steps of 6 px count", {7, 6, 30, false}, 1},
        {"vertical shaking never counts", {12, 40, 30, true}, 0},
        {"reversals 500 ms apart restart the count", {12, 40, 250, false}, 0},
        {"reversals just under 500 ms apart count", {7, 40, 249, false}, 1},
    };
    for (const Case& c : cases) {
        ShakeTracker tracker;
        std::uint64_t now = 10'000;
        EXPECT_EQ(ShakesSeen(tracker, c.run, now), c.shakes) << c.name;
    }
}

TEST(ShakeTracker, APauseRestartsTheCountAndAShakeStartsOver) {
    ShakeTracker tracker;
    std::uint64_t now = 10'000;
    ASSERT_EQ(ShakesSeen(tracker, {5, 20, 30, false}, now), 0);
    EXPECT_EQ(tracker.Reversals(), 5);
    now += 500;  // a pause: the next reversal counts as the first
    ASSERT_EQ(ShakesSeen(tracker, {5, 20, 30, false}, now), 0);
    EXPECT_LE(tracker.Reversals(), 6) << "the count started again after the pause";
    ShakeTracker fresh;
    EXPECT_EQ(ShakesSeen(fresh, {7, 20, 30, false}, now), 1);
    EXPECT_EQ(fresh.Reversals(), 0);
    EXPECT_EQ(fresh.SampleCount(), 1u) << "the history was emptied at the shake; one report came after";
    EXPECT_EQ(ShakesSeen(fresh, {3, 20, 30, false}, now, 3), 1) << "the threshold comes from the caller";
}

TEST(ShakeTracker, KeepsOnlyHalfASecondOfSamples) {
    ShakeTracker tracker;
    for (std::uint64_t t = 0; t <= 2000; t += 10) {
        tracker.Add(static_cast<int>(t), 0, 1000 + t, 7);
    }
    EXPECT_EQ(tracker.SampleCount(), 51u);
}

TEST(FindMouseSettings, ClampsAndDefaults) {
    using nlohmann::json;
    struct Case {
        json section;
        int hold;
        int duration;
        int size;
    };
    const Case cases[] = {
        {json::object(), 800, 400, 200},
        {{{"hold_duration", 0}, {"duration", -5}, {"size", 0}}, 1, 0, 1},
        {{{"hold_duration", 100000}, {"duration", 20000}, {"size", 5000}}, 60000, 10000, 2000},
        {{{"hold_duration", "long"}, {"duration", nullptr}, {"size", json::array()}}, 800, 400, 200},
        {{{"hold_duration", 250.7}, {"duration", true}, {"size", 64}}, 250, 400, 64},
    };
    for (const Case& c : cases) {
        const FindMouseSettings s = FindMouseSettings::FromConfig({{"find_mouse", c.section}}, true);
        EXPECT_EQ(s.holdMs, c.hold) << c.section.dump();
        EXPECT_EQ(s.durationMs, c.duration) << c.section.dump();
        EXPECT_EQ(s.size, c.size) << c.section.dump();
    }
    EXPECT_EQ(FindMouseSettings::FromConfig({{"find_mouse", {{"duration", 300}}}}, false).durationMs, 0)
        << "the system's animation setting off makes the animations instant";
    EXPECT_EQ(FindMouseSettings::FromConfig(json::array(), false).durationMs, 0);
    EXPECT_EQ(FindMouseSettings::FromConfig({{"find_mouse", 3}}, true).holdMs, 800);
}

TEST(FindMouseSettings, EveryKeyMistypedReadsAsTheDefaults) {
    FindMouseSettings s;
    ASSERT_NO_THROW(s = FindMouseSettings::FromConfig(testing::MistypedConfig(), true));
    EXPECT_EQ(s.holdMs, 800);
    EXPECT_EQ(s.durationMs, 400);
    EXPECT_EQ(s.size, 200);
    EXPECT_EQ(s.shakeThreshold, 7);
    EXPECT_EQ(s.color, lumo::Color::fromRgb(0x8b5cf6, 1.0f));
}

TEST(FindMouseSettings, Colour) {
    const auto colorOf = [](nlohmann::json value) {
        return FindMouseSettings::FromConfig({{"find_mouse", {{"color", value}}}}, true).color;
    };
    const lumo::Color purple = lumo::Color::fromRgb(0x8b5cf6, 1.0f);
    EXPECT_EQ(colorOf("#ff0000"), lumo::Color::fromRgb(0xff0000, 1.0f));
    EXPECT_EQ(colorOf("purple-ish"), purple);
    EXPECT_EQ(colorOf(12), purple);
}

TEST(SpotlightGeometry, SizesAtScaleOneAndFour) {
    const SpotlightGeometry one = SpotlightGeometry::At(1.0f, 200.0f);
    EXPECT_FLOAT_EQ(one.discRadius, 100.0f);
    EXPECT_FLOAT_EQ(one.holeRadius, 126.0f);
    const SpotlightGeometry four = SpotlightGeometry::At(4.0f, 200.0f);
    EXPECT_FLOAT_EQ(four.holeRadius, 504.0f);
    EXPECT_FLOAT_EQ(four.discRadius * 2.0f, 800.0f);
    EXPECT_FLOAT_EQ(four.discRadius, 400.0f);
    const SpotlightGeometry tiny = SpotlightGeometry::At(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(tiny.discRadius, 1.0f);
    EXPECT_FLOAT_EQ(tiny.ringWidth, 1.0f) << "min(2 s, r)";
    EXPECT_FLOAT_EQ(SpotlightGeometry::At(8.0f, 1.0f).discRadius, 4.0f);
}

struct SpotlightSurface : ::testing::Test {
    lumo::test::FakeFrameClock clock;
    lumo::HeadlessWindow window;
    int ownerTag = 0;
    void* owner = &ownerTag;
    std::vector<std::pair<unsigned, std::uintptr_t>> posts;
    ScopedWindowMessagePoster recorder{[this](void* target, unsigned message, std::uintptr_t wParam, std::intptr_t) {
        if (target == owner)
            posts.emplace_back(message, wParam);
        return true;
    }};
    std::shared_ptr<FindMouseSurface> surface = std::make_shared<FindMouseSurface>(owner);

    void SetUp() override {
        surface->setSize(1000, 800);
        window.setRootWidget(surface);
        window.renderFrame(nullptr);
    }
    void frameAfter(double ms) {
        clock.advanceMs(ms);
        window.renderFrame(nullptr);
    }
    void Look(lumo::Point center, bool dark, float scale = 1.0f) {
        SpotlightAppearance a;
        a.center = center;
        a.dark = dark;
        a.scale = scale;
        surface->SetAppearance(a);
    }
    RecordingCanvas Paint() {
        RecordingCanvas canvas;
        surface->onPaint(&canvas);
        return canvas;
    }
};

// A rectangle recorded in device pixels (the op's matrix applied).
lumo::Rect DeviceRect(const CanvasOp& op, float pixelScale) {
    const lumo::Point a = lumo::transformPoint(op.matrix, op.rect.left, op.rect.top);
    const lumo::Point b = lumo::transformPoint(op.matrix, op.rect.right, op.rect.bottom);
    return {a.x * pixelScale, a.y * pixelScale, b.x * pixelScale, b.y * pixelScale};
}

TEST_F(SpotlightSurface, ShowAndHideAnimateScaleAndOpacity) {
    Look({500, 400}, false);
    surface->Animate(false, 400, 1, true);
    EXPECT_FLOAT_EQ(surface->SpotScale(), 4.0f);
    EXPECT_FLOAT_EQ(surface->Opacity(), 0.0f);
    EXPECT_TRUE(Paint().ops.empty()) << "nothing is drawn while invisible";
    frameAfter(200);
    EXPECT_GT(surface->Opacity(), 0.5f) << "eased: most of the way at half time";
    EXPECT_LT(surface->SpotScale(), 4.0f);
    frameAfter(250);
    EXPECT_FLOAT_EQ(surface->SpotScale(), 1.0f);
    EXPECT_FLOAT_EQ(surface->Opacity(), 1.0f);
    EXPECT_TRUE(posts.empty()) << "a show posts no completion";

    surface->Animate(true, 400, 2, false);
    EXPECT_FALSE(surface->Tracking());
    frameAfter(450);
    EXPECT_FLOAT_EQ(surface->SpotScale(), 8.0f);
    EXPECT_FLOAT_EQ(surface->Opacity(), 0.0f);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, kFindMouseHideFinishedMessage);
    EXPECT_EQ(posts[0].second, 2u);
}

TEST_F(SpotlightSurface, AnInstantHidePostsItsCompletionAtOnce) {
    surface->Animate(false, 0, 5, true);
    EXPECT_FLOAT_EQ(surface->Opacity(), 1.0f);
    surface->Animate(true, 0, 6, false);
    EXPECT_FLOAT_EQ(surface->SpotScale(), 8.0f);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].second, 6u);
}

TEST_F(SpotlightSurface, AShowDuringTheHideReversesFromWhereItIs) {
    surface->Animate(false, 0, 1, true);
    surface->Animate(true, 400, 2, false);
    frameAfter(100);
    const float midScale = surface->SpotScale();
    const float midOpacity = surface->Opacity();
    ASSERT_GT(midScale, 1.0f);
    surface->Animate(false, 400, 3, false);
    EXPECT_FLOAT_EQ(surface->SpotScale(), midScale) << "no jump back to the start";
    EXPECT_FLOAT_EQ(surface->Opacity(), midOpacity);
    frameAfter(450);
    EXPECT_FLOAT_EQ(surface->SpotScale(), 1.0f);
    EXPECT_TRUE(posts.empty()) << "the interrupted hide never completes";
}

TEST_F(SpotlightSurface, FollowsThePointerOnlyWhileShownAndOnlyWhenItMoved) {
    SpotlightAppearance a;
    a.originX = 100;
    a.originY = 50;
    a.scale = 2.0f;
    surface->SetAppearance(a);
    surface->FollowPointer(300, 250);
    EXPECT_EQ(surface->Appearance().center, (lumo::Point{0, 0})) << "not tracking before a show";
    surface->Animate(false, 0, 1, true);
    window.renderFrame(nullptr);
    const auto before = window.repaintRequests;
    surface->FollowPointer(300, 250);
    EXPECT_EQ(surface->Appearance().center, (lumo::Point{100, 100}));
    EXPECT_GT(window.repaintRequests, before) << "a move repaints";
    window.renderFrame(nullptr);
    const auto moved = window.repaintRequests;
    surface->FollowPointer(300, 250);
    EXPECT_EQ(window.repaintRequests, moved) << "the same position asks for no repaint";
}

TEST_F(SpotlightSurface, ScrimIsFourRectanglesAroundTheHoleBox) {
    Look({500, 400}, true);
    surface->Animate(false, 0, 1, true);
    const RecordingCanvas canvas = Paint();
    const auto rects = canvas.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 4u);
    // Hole radius 126 around (500, 400): box (374, 274) - (626, 526).
    EXPECT_EQ(DeviceRect(rects[0], 1), (lumo::Rect{0, 0, 1000, 274}));
    EXPECT_EQ(DeviceRect(rects[1], 1), (lumo::Rect{0, 526, 1000, 800}));
    EXPECT_EQ(DeviceRect(rects[2], 1), (lumo::Rect{0, 274, 374, 526}));
    EXPECT_EQ(DeviceRect(rects[3], 1), (lumo::Rect{626, 274, 1000, 526}));
    const auto paths = canvas.opsNamed("drawPath");
    ASSERT_EQ(paths.size(), 2u) << "the hole's rim and the glow";
    EXPECT_EQ(paths[0].paint.fillRule, static_cast<int>(lumo::FillRule::EvenOdd));
    EXPECT_NEAR(paths[0].paint.color.a, 0.66f, 1e-6);
    EXPECT_EQ(paths[1].paint.gradient.radialPart.stops.size(), 3u);
    const auto circles = canvas.opsNamed("drawCircle");
    ASSERT_EQ(circles.size(), 2u) << "disc and ring";
    EXPECT_FLOAT_EQ(circles[0].rect.right - circles[0].rect.left, 200.0f);
    EXPECT_EQ(circles[1].paint.style, lumo::Paint::kStroke);
    EXPECT_FLOAT_EQ(circles[1].paint.strokeWidth, 2.0f);
}

TEST_F(SpotlightSurface, TheScrimIsDrawnInDevicePixels) {
    Look({250, 200}, false, 2.0f);
    surface->Animate(false, 0, 1, true);
    RecordingCanvas canvas;
    canvas.scale(2.0f, 2.0f);  // the popup's own scale, as the frame renderer sets it
    surface->onPaint(&canvas);
    const auto rects = canvas.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 4u);
    // Centre (500, 400) and hole radius 252 in device pixels.
    EXPECT_EQ(rects[0].rect, (lumo::Rect{0, 0, 2000, 148}));
    EXPECT_EQ(rects[3].rect, (lumo::Rect{752, 148, 2000, 652}));
    EXPECT_FLOAT_EQ(rects[0].matrix[0], 1.0f) << "identity matrix: device pixels";
}

TEST_F(SpotlightSurface, AHolePartlyOffTheMonitorIsClipped) {
    Look({20, 30}, false);
    surface->Animate(false, 0, 1, true);
    const auto rects = Paint().opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(DeviceRect(rects[0], 1), (lumo::Rect{0, 0, 1000, 0})) << "nothing above a hole at the top edge";
    EXPECT_EQ(DeviceRect(rects[2], 1), (lumo::Rect{0, 0, 0, 156})) << "nothing left of it";
    EXPECT_EQ(DeviceRect(rects[3], 1), (lumo::Rect{146, 0, 1000, 156}));
    const HoleBox off = ComputeHoleBox(-500, -500, 126, 126, 1000, 800);
    EXPECT_TRUE(off.Empty());
    Look({-500, -500}, false);
    const auto whole = Paint().opsNamed("drawRect");
    ASSERT_EQ(whole.size(), 1u) << "a hole off the monitor: one rectangle over everything";
    EXPECT_EQ(DeviceRect(whole[0], 1), (lumo::Rect{0, 0, 1000, 800}));
}

TEST_F(SpotlightSurface, DarkAndLightChangeOnlyTheScrim) {
    surface->Animate(false, 0, 1, true);
    Look({500, 400}, true);
    const RecordingCanvas dark = Paint();
    Look({500, 400}, false);
    const RecordingCanvas light = Paint();
    ASSERT_EQ(dark.ops.size(), light.ops.size());
    EXPECT_NEAR(dark.opsNamed("drawRect")[0].paint.color.a, 0.66f, 1e-6);
    EXPECT_NEAR(light.opsNamed("drawRect")[0].paint.color.a, 0.48f, 1e-6);
    EXPECT_NE(dark.opsNamed("drawPath")[1].paint, light.opsNamed("drawPath")[1].paint) << "the glow follows the scrim";
    EXPECT_EQ(dark.opsNamed("drawCircle")[0].paint, light.opsNamed("drawCircle")[0].paint) << "the disc does not";
    EXPECT_EQ(dark.opsNamed("drawCircle")[1].paint, light.opsNamed("drawCircle")[1].paint) << "nor the ring";
}

}  // namespace
}  // namespace quorv
