#include "settings/pages/gesture_list_page.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/icon_button.h"
#include "settings/pages/gesture_overlay_probe.h"
#include "settings/pages/gesture_preview.h"
#include "settings/pages/pages_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PagesFixture;
using test::ShownButton;
using test::ShownEntry;

std::vector<std::string> GestureListTexts(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::string> texts;
    for (const auto& text : All<lumo::Text>(root))
        texts.push_back(text->text());
    return texts;
}

bool GestureListShows(const std::shared_ptr<lumo::Widget>& root, const std::string& text) {
    const auto texts = GestureListTexts(root);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::shared_ptr<IconButton> GestureListDeleteButton(const std::shared_ptr<lumo::Widget>& root, std::size_t card) {
    std::vector<std::shared_ptr<IconButton>> found;
    for (const auto& button : All<IconButton>(root))
        if (button->semanticsRecord().label == "Delete")
            found.push_back(button);
    return found.at(card);
}

TEST(GestureList, EveryShapeIsACardWithPreviewAndName) {
    PagesFixture f("/gesture_list");
    f.Config()["gesture_list"] =
        json::array({{{"shape", "UP"}, {"path", "0,100 0,0"}}, {{"shape", "Zig"}, {"path", "0,0 50,50 100,0"}}});
    auto column = f.Column();
    BuildGestures(f.page, column);
    EXPECT_TRUE(GestureListShows(column, f.page.tr("settings.gesture.list_hint")));
    const auto previews = All<GesturePreview>(column);
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1]->points.size(), 3u);
    EXPECT_EQ(previews[0]->frame().height, 0) << "not laid out yet";
    const auto names = All<lumo::TextField>(column);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0]->text, "UP");
    EXPECT_EQ(names[1]->text, "Zig");
    EXPECT_TRUE(names[1]->centered);
    EXPECT_FALSE(GestureListShows(column, "No gestures recorded yet"));
}

TEST(GestureList, RenameWritesOnEveryEditWithoutRebuild) {
    PagesFixture f("/gesture_list");
    auto column = f.Column();
    BuildGestures(f.page, column);
    const auto field = All<lumo::TextField>(column).at(2);
    test::TypeInto(*field, "Left swipe");
    test::TypeInto(*field, "");
    EXPECT_EQ(f.Config()["gesture_list"][2]["shape"], "");
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "draft_changed"}));

    // A card of an older build whose element is gone writes nothing.
    f.Config()["gesture_list"] = json::array();
    f.posted->clear();
    test::TypeInto(*field, "stale");
    EXPECT_EQ(f.Config()["gesture_list"], json::array());
    EXPECT_TRUE(f.posted->empty());
}

TEST(GestureList, HoverShowsTheDeleteButtonAndConfirmedDeleteRebuilds) {
    PagesFixture f("/gesture_list");
    const std::size_t before = f.Config()["gesture_list"].size();
    f.Show();
    const auto remove = GestureListDeleteButton(f.column, 1);
    const auto card = remove->parent()->parent();
    EXPECT_EQ(remove->frame().width, 25);
    EXPECT_GE(card->frame().width, 150);
    EXPECT_LE(card->frame().width, 210);
    ASSERT_TRUE(card->interaction().onHover);
    EXPECT_FALSE(remove->isVisible()) << "hidden until the card is hovered";
    card->interaction().onHover(true);
    EXPECT_TRUE(remove->isVisible());
    card->interaction().onHover(false);
    EXPECT_FALSE(remove->isVisible());

    remove->interaction().onTap();
    ASSERT_TRUE(ShownEntry(f));
    EXPECT_TRUE(f.posted->empty()) << "nothing before the confirmation";
    ShownButton(f, "Confirm")->interaction().onTap();
    EXPECT_EQ(f.Config()["gesture_list"].size(), before - 1);
    EXPECT_EQ(f.Config()["gesture_list"][1]["shape"], "LEFT") << "DOWN was removed";
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

TEST(GestureList, EmptyListShowsTheEmptyLabel) {
    PagesFixture f("/gesture_list");
    f.Config()["gesture_list"] = json::array();
    auto column = f.Column();
    BuildGestures(f.page, column);
    EXPECT_TRUE(All<GesturePreview>(column).empty());
    EXPECT_TRUE(GestureListShows(column, "No gestures recorded yet"));
}

TEST(GestureList, ShapePageHasTheCanvasAboveTheFieldsAndAMissingShapeShowsTheList) {
    PagesFixture f("/gesture_list/3");
    auto column = f.Column();
    BuildGestures(f.page, column);
    const auto canvases = All<GestureCanvas>(column);
    ASSERT_EQ(canvases.size(), 1u);
    EXPECT_EQ(canvases[0]->path, "/gesture_list/3/path");
    EXPECT_TRUE(GestureListShows(column, f.page.tr("native.draw_gesture")));
    const auto fields = All<lumo::TextField>(column);
    ASSERT_FALSE(fields.empty()) << "the generic editors of path and shape follow";

    // An element without "path" gets the generic editors only.
    f.Config()["gesture_list"][3].erase("path");
    column = f.Column();
    BuildGestures(f.page, column);
    EXPECT_TRUE(All<GestureCanvas>(column).empty());

    PagesFixture small("/gesture_list/7");
    small.Config()["gesture_list"] = json::array();
    for (int i = 0; i < 5; ++i)
        small.Config()["gesture_list"].push_back({{"shape", "S" + std::to_string(i)}, {"path", "0,0 9,9"}});
    column = small.Column();
    BuildGestures(small.page, column);
    EXPECT_EQ(All<GesturePreview>(column).size(), 5u) << "the list, not a failed build";
    EXPECT_TRUE(All<GestureCanvas>(column).empty());
}

TEST(GestureList, StrokeDrawnThroughTheWindowReachesTheHost) {
    PagesFixture f("/gesture_list/0");
    f.Show();
    const auto canvas = All<GestureCanvas>(f.root).at(0);
    const lumo::Point from = canvas->localToGlobal({20, 20});
    const lumo::Point to = canvas->localToGlobal({canvas->frame().width - 20, 20});
    f.window.dispatchMouseMove(from.x, from.y, 0);
    f.window.dispatchMouseDown(from.x, from.y, lumo::kButtonPrimary, 0);
    f.window.dispatchMouseMove(to.x, to.y, lumo::kButtonPrimary);
    // Released outside the window: the pointer capture still brings the release to the canvas.
    f.window.dispatchMouseUp(to.x + 500, to.y - 100, lumo::kButtonPrimary, 0);
    f.Settle();
    EXPECT_FALSE(canvas->drawing);
    EXPECT_EQ(f.Config()["gesture_list"][0]["path"], "0,0 100,0 100,0");
    EXPECT_EQ(f.hostDraft["gesture_list"][0]["path"], "0,0 100,0 100,0") << "the release posted the stroke";
    EXPECT_EQ(f.builds, 1) << "no rebuild";
}

TEST(GestureList, RecordedGestureAppearsAsTheLastCard) {
    // What the window does with {"type": "navigate", "page": "gesture_list", "path": ...} before it rebuilds.
    PagesFixture f("/gesture_list");
    const std::size_t before = f.Config()["gesture_list"].size();
    f.Config()["gesture_list"].push_back({{"path", "0,0 100,0"}, {"shape", f.page.tr("settings.gesture.new_gesture")}});
    auto column = f.Column();
    BuildGestures(f.page, column);
    const auto names = All<lumo::TextField>(column);
    ASSERT_EQ(names.size(), before + 1);
    EXPECT_EQ(names.back()->text, "New Recorded Gesture");
    EXPECT_EQ(All<GesturePreview>(column).back()->points, (std::vector<GesturePoint>{{0, 0}, {100, 0}}));
}

}  // namespace
}  // namespace quorv::settings
