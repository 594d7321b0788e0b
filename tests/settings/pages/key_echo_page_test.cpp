#include "settings/pages/key_echo_page.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

// The preview laid out at 700 x 306.25 (16:7), so 1 % is 7 px across and 3.0625 px down.
struct KeyEchoPreviewFixture {
    KeyEchoPreviewFixture() {
        column = f.Column();
        BuildKeyEcho(f.page, column);
        for (const auto& widget : All<lumo::Widget>(column))
            if (widget->debugName() == "PositionPreview")
                preview = widget;
        if (preview) {
            preview->setFrame({preview->frame().left, preview->frame().top, 700, 306.25f});
        }
        f.posted->clear();
    }
    void Mouse(int type, float x, float y, int button = lumo::kButtonPrimary) {
        lumo::MouseEvent e(type, x, y, button);
        preview->onEvent(e);
    }
    bool Key(int code) {
        lumo::KeyEvent e(lumo::kEventKeyDown, code);
        preview->onEvent(e);
        return e.handled;
    }
    json Echo() { return f.Config()["key_echo"]; }

    PageFixture f{"/key_echo"};
    std::shared_ptr<lumo::Column> column;
    std::shared_ptr<lumo::Widget> preview;
};

TEST(KeyEchoPage, AnchorNamesOfColumnsAndRows) {
    EXPECT_EQ(AnchorName(0, 0), "top_left");
    EXPECT_EQ(AnchorName(1, 1), "middle_center");
    EXPECT_EQ(AnchorName(2, 2), "bottom_right");
    EXPECT_EQ(AnchorName(5, 0), "top_right") << "any other column is the right one";
    EXPECT_EQ(AnchorName(0, -1), "bottom_left") << "any other row is the bottom one";
}

TEST(KeyEchoPage, LayoutOfTheThreeSections) {
    KeyEchoPreviewFixture k;
    ASSERT_TRUE(k.preview);
    EXPECT_EQ(k.column->children.size(), 3u);
    EXPECT_EQ(All<lumo::Switch>(k.column).size(), 6u);
    std::vector<std::string> fields;
    for (const auto& field : All<lumo::TextField>(k.column))
        fields.push_back(field->text);
    EXPECT_EQ(fields, (std::vector<std::string>{"3000", "20", "#ffffff", "#2f3136", "#38bdf8", "#fb7185", "#fbbf24"}));
    EXPECT_TRUE(k.preview->interaction().focusable);
    EXPECT_EQ(k.preview->semanticsRecord().label, "Display Position");
}

TEST(KeyEchoPage, PressNearADotSnapsToIt) {
    KeyEchoPreviewFixture k;
    // 8 px left of and 8 px below the bottom-right dot (651, 275.625).
    k.Mouse(lumo::kEventMouseDown, 643, 283.6f);
    EXPECT_EQ(k.Echo()["position_x_percent"], 93.0);
    EXPECT_EQ(k.Echo()["position_y_percent"], 90.0);
    EXPECT_EQ(k.Echo()["position_anchor"], "bottom_right");
    EXPECT_EQ(k.f.Actions(), std::vector<std::string>{"draft_changed"});
}

TEST(KeyEchoPage, PressAwayFromTheDotsStoresThePointer) {
    KeyEchoPreviewFixture k;
    // 10 px right of the middle dot: not snapped; 51.43 % and 50 % rounded to one decimal.
    k.Mouse(lumo::kEventMouseDown, 360, 153.125f);
    EXPECT_EQ(k.Echo()["position_x_percent"], 51.4);
    EXPECT_EQ(k.Echo()["position_y_percent"], 50.0);
    EXPECT_EQ(k.Echo()["position_anchor"], "middle_center");
}

TEST(KeyEchoPage, DraggingPastTheEdgeKeepsTheMarginAndTheAnchorOfThePointer) {
    KeyEchoPreviewFixture k;
    k.Mouse(lumo::kEventMouseDown, 300, 100);
    k.Mouse(lumo::kEventMouseMove, 5000, -400, lumo::kButtonNone);
    EXPECT_EQ(k.Echo()["position_x_percent"], 96.0);
    EXPECT_EQ(k.Echo()["position_y_percent"], 6.0);
    EXPECT_EQ(k.Echo()["position_anchor"], "top_right");
    k.Mouse(lumo::kEventMouseUp, 5000, -400);
    k.Mouse(lumo::kEventMouseMove, 100, 100, lumo::kButtonNone);
    EXPECT_EQ(k.Echo()["position_x_percent"], 96.0) << "a plain move after the release moves nothing";
    EXPECT_EQ(k.f.Actions().size(), 3u);
}

TEST(KeyEchoPage, ALostReleaseEndsTheDrag) {
    for (const int lost : {lumo::kEventCancel, lumo::kEventMouseLeave}) {
        KeyEchoPreviewFixture k;
        k.Mouse(lumo::kEventMouseDown, 300, 100);
        const json placed = k.Echo();
        lumo::Event e(lost);
        k.preview->onEvent(e);
        k.Mouse(lumo::kEventMouseMove, 600, 250, lumo::kButtonNone);
        EXPECT_EQ(k.Echo(), placed) << "event " << lost;
        EXPECT_EQ(k.f.Actions().size(), 1u) << "event " << lost;
    }
}

TEST(KeyEchoPage, ArrowKeysMoveByOnePercent) {
    KeyEchoPreviewFixture k;
    k.f.Config()["key_echo"]["position_x_percent"] = 34;
    k.f.Config()["key_echo"]["position_anchor"] = "top_center";
    EXPECT_TRUE(k.Key(lumo::kKeyLeft));
    EXPECT_EQ(k.Echo()["position_x_percent"], 33.0);
    EXPECT_EQ(k.Echo()["position_anchor"], "top_left");
    EXPECT_TRUE(k.Key(lumo::kKeyUp));
    EXPECT_EQ(k.Echo()["position_y_percent"], 6.0) << "the top margin holds";
    EXPECT_EQ(k.Echo()["position_anchor"], "top_left");
    for (int i = 0; i < 70; ++i)
        k.Key(lumo::kKeyDown);
    EXPECT_EQ(k.Echo()["position_y_percent"], 76.0);
    EXPECT_EQ(k.Echo()["position_anchor"], "bottom_left");
    EXPECT_TRUE(k.Key(lumo::kKeyRight));
    EXPECT_EQ(k.Echo()["position_x_percent"], 34.0);
    EXPECT_FALSE(k.Key(lumo::kKeyA)) << "other keys go to the base widget";
}

TEST(KeyEchoPage, PaintsTheAnchorDotAndTheSampleAtThePosition) {
    KeyEchoPreviewFixture k;
    lumo::test::RecordingCanvas canvas;
    k.preview->onPaint(&canvas);
    const auto circles = canvas.opsNamed("drawCircle");
    ASSERT_EQ(circles.size(), 9u);
    int filled = 0;
    for (const auto& c : circles)
        if (c.paint.style == lumo::Paint::kFill) {
            ++filled;
            EXPECT_NEAR(c.rect.left + c.rect.width() / 2, 49, 0.01) << "the top-left dot at 7 %";
        }
    EXPECT_EQ(filled, 1);
    const auto boxes = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].rect.left, 28, 0.01);
    EXPECT_NEAR(boxes[0].rect.top, 18.375, 0.01);
    EXPECT_NEAR(boxes[0].paint.color.r, 47.0f / 255, 0.01);
    EXPECT_NEAR(boxes[0].paint.color.a, 0.75f, 0.001);

    // Anchored bottom-right on its dot: the box ends at the dot; an unreadable colour falls back.
    k.f.Config()["key_echo"]["position_anchor"] = "bottom_right";
    k.f.Config()["key_echo"]["position_x_percent"] = 93;
    k.f.Config()["key_echo"]["position_y_percent"] = 90;
    k.f.Config()["key_echo"]["bg_color"] = "purple";
    canvas.reset();
    k.preview->onPaint(&canvas);
    const auto moved = canvas.opsNamed("drawRoundRect").at(0);
    EXPECT_NEAR(moved.rect.right, 651, 0.01);
    EXPECT_NEAR(moved.rect.bottom, 275.625, 0.01);
    EXPECT_NEAR(moved.paint.color.r, 47.0f / 255, 0.001);
    EXPECT_NEAR(moved.paint.color.g, 49.0f / 255, 0.001);
}

}  // namespace
}  // namespace quorv::settings
