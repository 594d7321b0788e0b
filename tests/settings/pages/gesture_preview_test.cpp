#include "settings/pages/gesture_preview.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/recording_canvas.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using lumo::test::RecordingCanvas;
using test::PageFixture;

RecordingCanvas PaintPreview(const std::string& path, float w, float h) {
    GesturePreview preview(path, {1, 0, 0, 1});
    preview.setFrame({preview.frame().left, preview.frame().top, w, h});
    RecordingCanvas canvas;
    preview.onPaint(&canvas);
    return canvas;
}

TEST(GesturePath, PairsAreReadUntilTheFirstBadToken) {
    const struct {
        const char* text;
        std::vector<GesturePoint> points;
    } cases[] = {
        {"0,100 0,0", {{0, 100}, {0, 0}}},
        {"1 2,3 4", {{1, 2}, {3, 4}}},
        {"  40,100   50,0,60,105 ", {{40, 100}, {50, 0}, {60, 105}}},
        {"-5,0.5 7,8", {{-5, 0.5f}, {7, 8}}},
        {"0,0 10,10 x 20,20", {{0, 0}, {10, 10}}},
        {"0,0 10,10 7", {{0, 0}, {10, 10}}},
        {"0,0 10,y 20,20", {{0, 0}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseGesturePath(c.text, true), c.points) << c.text;
}

TEST(GesturePreview, UpShapeIsFittedCentredWithDotBelowAndHeadAbove) {
    const auto canvas = PaintPreview("0,100 0,0", 200, 142);
    ASSERT_EQ(canvas.names(), (std::vector<std::string>{"drawLine", "drawCircle", "drawPath"}));
    const float scale = 142 * 0.65f / 100;
    const float bottom = 71 + 50 * scale;
    const float top = 71 - 50 * scale;
    const float arrow = 142 * 0.1f;

    const auto dot = canvas.opsNamed("drawCircle").at(0);
    EXPECT_NEAR((dot.rect.left + dot.rect.right) / 2, 100, 1e-3);
    EXPECT_NEAR((dot.rect.top + dot.rect.bottom) / 2, bottom, 1e-3);
    EXPECT_NEAR(dot.rect.width() / 2, 142 * 0.033f, 1e-3);

    const auto shaft = canvas.opsNamed("drawLine").at(0);
    EXPECT_NEAR(shaft.paint.strokeWidth, 142 * 0.03f, 1e-4);
    EXPECT_EQ(shaft.paint.style, lumo::Paint::kStroke);
    EXPECT_NEAR(shaft.rect.left, 100, 1e-3);
    EXPECT_NEAR(shaft.rect.top, bottom, 1e-3);
    EXPECT_NEAR(shaft.rect.bottom, top + arrow * 0.866f, 1e-3) << "the shaft ends under the head";

    const auto head = canvas.opsNamed("drawPath").at(0).path.points();
    ASSERT_GE(head.size(), 3u);
    EXPECT_NEAR(head[0].x, 100, 1e-3);
    EXPECT_NEAR(head[0].y, top, 1e-3);
    for (int i : {1, 2}) {
        EXPECT_NEAR(head[i].y, top + arrow * 0.866f, 1e-2) << "the head opens downwards: it points up";
        EXPECT_NEAR(std::abs(head[i].x - 100), arrow * 0.5f, 1e-2);
    }
}

TEST(GesturePreview, ShaftStopsUnderTheHeadAndRepeatedEndsKeepTheDirection) {
    // Rightwards with the end point repeated: the arrow follows the last real segment.
    GesturePreview preview("0,0 100,0 100,0 100,0", {0, 0, 1, 1});
    preview.setFrame({preview.frame().left, preview.frame().top, 100, 100});
    RecordingCanvas canvas;
    preview.onPaint(&canvas);
    const auto lines = canvas.opsNamed("drawLine");
    ASSERT_EQ(lines.size(), 1u);
    const auto head = canvas.opsNamed("drawPath").at(0).path.points();
    EXPECT_NEAR(head[0].x, 50 + 32.5f, 1e-3);
    EXPECT_LT(head[1].x, head[0].x) << "the head points right";
    EXPECT_NEAR(head[1].y + head[2].y, 2 * head[0].y, 1e-3);
}

TEST(GesturePreview, DegenerateStrokesDrawNothingAndShortOnesNoShaft) {
    for (const char* path : {"", "50,50", "10,10 10,10 10,10", "abc 1,2", "0,0 1e-4,0"})
        EXPECT_TRUE(PaintPreview(path, 142, 142).draws().empty()) << path;
    // A twentieth of a unit (the span counts as 1): shorter than the head's depth, so dot and head only.
    EXPECT_EQ(PaintPreview("0,0 0,0.05", 400, 400).names(), (std::vector<std::string>{"drawCircle", "drawPath"}));
}

struct GestureCanvasCase : PageFixture {
    GestureCanvasCase() : PageFixture("/gesture_list/0") {
        canvas = MakeGestureCanvas(page, "/gesture_list/0/path");
        canvas->setFrame({canvas->frame().left, canvas->frame().top, 440, 240});
    }
    bool Send(int type, float x, float y, int button = lumo::kButtonPrimary) {
        lumo::MouseEvent e(type, x, y, button);
        canvas->onEvent(e);
        return e.handled;
    }
    std::string Path() { return Config()["gesture_list"][0]["path"]; }
    std::shared_ptr<GestureCanvas> canvas;
};

TEST(GestureCanvas, PointsMapIntoTheInnerBoxClampedAndTruncated) {
    GestureCanvasCase c;
    c.page.draft->texts["/gesture_list/0/path"] = "raw";
    EXPECT_TRUE(c.Send(lumo::kEventMouseDown, 20, 20));
    EXPECT_EQ(c.page.draft->texts.count("/gesture_list/0/path"), 0u);
    c.Send(lumo::kEventMouseMove, 240, 120);
    c.Send(lumo::kEventMouseMove, 243.9f, 121.9f);
    c.Send(lumo::kEventMouseMove, 500, -10);
    EXPECT_TRUE(c.posted->empty()) << "nothing is posted while drawing";
    c.Send(lumo::kEventMouseUp, 0, 260);
    EXPECT_EQ(c.Path(), "0,0 55,50 55,50 100,0 0,100");
    EXPECT_EQ(c.Actions(), std::vector<std::string>{"draft_changed"});
    EXPECT_FALSE(c.canvas->drawing);
    c.Send(lumo::kEventMouseMove, 100, 100);
    EXPECT_EQ(c.Path(), "0,0 55,50 55,50 100,0 0,100") << "moves after the release are not recorded";

    // A canvas narrower than the margins divides by 1.
    c.canvas->setFrame({c.canvas->frame().left, c.canvas->frame().top, 30, c.canvas->frame().height});
    c.Send(lumo::kEventMouseDown, 20.5f, 20);
    c.Send(lumo::kEventMouseUp, 25, 20);
    EXPECT_EQ(c.Path(), "50,0 100,0");
}

TEST(GestureCanvas, StrokeHoldsAtMost4096PointsAndTheReleaseStillEndsIt) {
    GestureCanvasCase c;
    c.Send(lumo::kEventMouseDown, 20, 20);
    for (int i = 0; i < GestureCanvas::kMaxSamples; ++i)
        c.Send(lumo::kEventMouseMove, 20, 20);
    c.Send(lumo::kEventMouseUp, 20, 20);
    EXPECT_EQ(ParseGesturePath(c.Path(), false).size(), 4096u);
    EXPECT_FALSE(c.canvas->drawing);
    EXPECT_EQ(c.Actions(), std::vector<std::string>{"draft_changed"});
}

TEST(GestureCanvas, SecondaryPressIsIgnoredAndALostReleaseEndsTheStroke) {
    GestureCanvasCase c;
    EXPECT_FALSE(c.Send(lumo::kEventMouseDown, 100, 100, lumo::kButtonSecondary));
    EXPECT_EQ(c.Path(), "0,100 0,0");
    EXPECT_FALSE(c.canvas->drawing);

    for (int ending : {lumo::kEventCancel, lumo::kEventMouseLeave}) {
        c.posted->clear();
        c.Send(lumo::kEventMouseDown, 20, 20);
        c.Send(lumo::kEventMouseMove, 420, 20);
        lumo::MouseEvent lost(ending, 0, 0);
        c.canvas->onEvent(lost);
        EXPECT_FALSE(c.canvas->drawing) << ending;
        c.Send(lumo::kEventMouseMove, 100, 100);
        EXPECT_EQ(c.Path(), "0,0 100,0") << ending;
        EXPECT_EQ(c.Actions(), std::vector<std::string>{"draft_changed"}) << ending;
    }
}

TEST(GestureCanvas, PaintsTheDraftStrokeInTheInnerBox) {
    GestureCanvasCase c;
    c.Config()["gesture_list"][0]["path"] = "0,0 50,100 100,0";
    RecordingCanvas canvas;
    c.canvas->onPaint(&canvas);
    const auto lines = canvas.opsNamed("drawLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].paint.strokeWidth, 3);
    EXPECT_EQ(lines[0].paint.color, c.page.textColor);
    EXPECT_TRUE(canvas.opsNamed("drawCircle").empty());
}

}  // namespace
}  // namespace quorv::settings
