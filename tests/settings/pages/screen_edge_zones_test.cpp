#include "settings/pages/screen_edge_zones.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/recording_canvas.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using test::PageFixture;

void ExpectZoneRect(const lumo::Rect& r, float l, float t, float rr, float b, const char* what) {
    EXPECT_NEAR(r.left, l, 0.01) << what;
    EXPECT_NEAR(r.top, t, 0.01) << what;
    EXPECT_NEAR(r.right, rr, 0.01) << what;
    EXPECT_NEAR(r.bottom, b, 0.01) << what;
}

TEST(ScreenEdgeZones, NamesPointersAndKinds) {
    EXPECT_EQ(EdgeZonePointer("left"), "/screen_edge/edges/left");
    EXPECT_EQ(EdgeZonePointer("bottom_right"), "/screen_edge/corners/bottom_right");
    PageFixture f("/screen_edge");
    for (const auto& zone : kEdgeZoneNames) {
        EXPECT_TRUE(f.Config().contains(nlohmann::json::json_pointer(EdgeZonePointer(zone)))) << zone;
        EXPECT_TRUE(IsEdgeZone(zone));
    }
    EXPECT_FALSE(IsEdgeZone("middle"));
    EXPECT_FALSE(IsEdgeZone(""));
}

TEST(ScreenEdgeZones, GeometryOfA600By310Picture) {
    // The screen is [73.33, 12, 526.67, 267].
    ExpectZoneRect(MonitorZoneRect(600, 310, 0), 111.33f, 22, 488.67f, 40, "top");
    ExpectZoneRect(MonitorZoneRect(600, 310, 1), 498.67f, 50, 516.67f, 229, "right");
    ExpectZoneRect(MonitorZoneRect(600, 310, 3), 83.33f, 50, 101.33f, 229, "left");
    ExpectZoneRect(MonitorZoneRect(600, 310, 4), 83.33f, 22, 101.33f, 40, "top_left");
    ExpectZoneRect(MonitorZoneRect(600, 310, 7), 498.67f, 239, 516.67f, 257, "bottom_right");
}

TEST(ScreenEdgeZones, ANarrowPictureHasNoEdgeBandsButKeepsItsCorners) {
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(MonitorZoneRect(30, 310, i).isEmpty()) << kEdgeZoneNames[i];
    for (std::size_t i = 4; i < 8; ++i) {
        const lumo::Rect r = MonitorZoneRect(30, 310, i);
        EXPECT_FLOAT_EQ(r.width(), 18) << kEdgeZoneNames[i];
        EXPECT_FLOAT_EQ(r.height(), 18) << kEdgeZoneNames[i];
    }
}

struct MonitorPress {
    const char* what;
    float x;
    float y;
    int button;
    const char* picked;  // nullptr: nothing picked
};

TEST(ScreenEdgeZones, APrimaryPressInAZonePicksIt) {
    const MonitorPress presses[] = {
        {"top band", 300, 30, lumo::kButtonPrimary, "top"},
        {"left band", 90, 140, lumo::kButtonPrimary, "left"},
        {"bottom-right square", 500, 240, lumo::kButtonPrimary, "bottom_right"},
        {"hit rectangle wider than the drawn bar", 300, 23, lumo::kButtonPrimary, "top"},
        {"between a corner and the next band", 103.33f, 42, lumo::kButtonPrimary, nullptr},
        {"middle of the screen", 300, 140, lumo::kButtonPrimary, nullptr},
        {"right button", 300, 30, lumo::kButtonSecondary, nullptr},
    };
    for (const auto& p : presses) {
        PageFixture f("/screen_edge");
        const auto monitor = MakeMonitor(f.page);
        monitor->setFrame({monitor->frame().left, monitor->frame().top, 600, 310});
        lumo::MouseEvent press(lumo::kEventMouseDown, p.x, p.y, p.button);
        monitor->onEvent(press);
        if (p.picked) {
            EXPECT_EQ(f.page.draft->texts["edge_zone"], p.picked) << p.what;
            EXPECT_EQ(f.Actions(), std::vector<std::string>{"refresh_native"}) << p.what;
            EXPECT_TRUE(press.handled) << p.what;
        } else {
            EXPECT_EQ(f.page.draft->texts["edge_zone"], "") << p.what;
            EXPECT_TRUE(f.Actions().empty()) << p.what;
        }
    }
}

// The fill colour of the marker drawn over zone index (the round rectangles after the bezel and screen).
lumo::Color MonitorMarkerColour(const lumo::test::RecordingCanvas& canvas, std::size_t index) {
    return canvas.opsNamed("drawRoundRect").at(4 + index).paint.color;
}

TEST(ScreenEdgeZones, MarkersShowPickedOnAndOffZones) {
    PageFixture f("/screen_edge");
    f.page.draft->texts["edge_zone"] = "left";
    const auto monitor = MakeMonitor(f.page);
    monitor->setFrame({monitor->frame().left, monitor->frame().top, 600, 310});
    lumo::test::RecordingCanvas canvas;
    monitor->onPaint(&canvas);
    ASSERT_EQ(canvas.opsNamed("drawRoundRect").size(), 12u) << "neck, foot, bezel, screen and eight markers";
    const lumo::Color accent{139 / 255.0f, 92 / 255.0f, 246 / 255.0f, 1};
    const lumo::Color on{196 / 255.0f, 181 / 255.0f, 253 / 255.0f, 1};
    const lumo::Color off{113 / 255.0f, 113 / 255.0f, 122 / 255.0f, 1};
    EXPECT_EQ(MonitorMarkerColour(canvas, 3), accent) << "left: picked";
    EXPECT_EQ(MonitorMarkerColour(canvas, 0), on) << "top: on by default";
    EXPECT_EQ(MonitorMarkerColour(canvas, 1), off) << "right: off by default";
    EXPECT_EQ(MonitorMarkerColour(canvas, 7), off) << "corners: off by default";
    // The top band is drawn 6 high inside its hit rectangle; the picked band glows.
    const auto top = canvas.opsNamed("drawRoundRect").at(4).rect;
    EXPECT_NEAR(top.top, 28, 0.01);
    EXPECT_NEAR(top.bottom, 34, 0.01);
    EXPECT_EQ(canvas.opsNamed("drawOuterShadow").size(), 2u) << "the monitor's shadow and one glow";

    f.page.draft->texts["edge_zone"] = "somewhere";
    canvas.reset();
    monitor->onPaint(&canvas);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NE(MonitorMarkerColour(canvas, i), accent) << "no zone is picked";
}

}  // namespace
}  // namespace quorv::settings
