#include "settings/pages/selection_toolbar_page.h"

#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

#include "app/util/debug_log.h"
#include "app/util/startup_log_capture.h"
#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_assets.h"
#include "settings/framework/sortable.h"
#include "settings/pages/page_routes.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

constexpr const char* kToolbarTestSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='18' height='18' viewBox='0 0 24 24' fill='none' "
    "stroke='currentColor' stroke-width='2.15'><path d='M4 12h16'/></svg>";

json ToolbarButton(const std::string& icon, const std::string& action, bool enabled = true) {
    return {{"enabled", enabled}, {"icon", icon}, {"action", action}};
}

// The page in a headless window (popovers need an overlay), with the shipped icon set unless replaced.
struct ToolbarPageFixture {
    explicit ToolbarPageFixture(const json& buttons = json(), const json& icons = json()) {
        f.page.language = json::array({test::EnglishTable()});
        if (icons.is_null())
            LoadStateAssets(f.page.state.Writable(), EmbeddedResources(test::EmbeddedFiles()));
        else
            f.page.state["toolbar_icons"] = icons;
        if (!buttons.is_null())
            f.Config()["selection_toolbar"]["buttons"] = buttons;
        window.onSizeChanged(1000, 1600);
    }
    void Build() {
        column = f.Column();
        BuildSelectionToolbar(f.page, column);
        overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(column)});
        window.setRootWidget(overlay);
        window.renderFrame(nullptr);
        f.posted->clear();
    }
    std::vector<std::shared_ptr<ListDropTarget>> Rows() const { return All<ListDropTarget>(column); }
    // The icon buttons of the preview (not focusable) or of the rows (focusable).
    std::vector<std::shared_ptr<lumo::Widget>> Icons(const std::shared_ptr<lumo::Widget>& root, bool focusable) const {
        std::vector<std::shared_ptr<lumo::Widget>> icons;
        for (const auto& w : All<lumo::Widget>(root))
            if (w->debugName() == "ToolbarIconButton" && w->interaction().focusable == focusable)
                icons.push_back(w);
        return icons;
    }
    std::shared_ptr<lumo::SingleChildScrollView> PreviewScroll() const {
        return All<lumo::SingleChildScrollView>(column).at(0);
    }
    std::shared_ptr<lumo::OverlayEntry> Popup() const {
        return overlay->entries.size() > 1 && !overlay->entries.back()->closing ? overlay->entries.back() : nullptr;
    }
    bool Key(std::size_t row, int code, int mods, int type = lumo::kEventKeyDown) {
        lumo::KeyEvent key(type, code, mods);
        Rows().at(row)->interaction().onKey(key);
        return key.handled;
    }
    json Buttons() { return f.Config()["selection_toolbar"]["buttons"]; }

    lumo::test::FakeFrameClock clock;
    PageFixture f{"/selection_toolbar"};
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::Column> column;
    std::shared_ptr<lumo::Overlay> overlay;
};

float ToolbarStyleWidth(const std::shared_ptr<lumo::Widget>& widget) {
    return widget->layoutBox().width().value;
}

bool ToolbarDrawsAnImage(const std::shared_ptr<lumo::Widget>& icon) {
    lumo::test::RecordingCanvas canvas;
    icon->onPaint(&canvas);
    return canvas.opsNamed("drawImage").size() == 1;
}

TEST(SelectionToolbarPage, DefaultsShowThreeSwitchesAPreviewAndFiveRows) {
    ToolbarPageFixture t;
    t.Build();
    std::vector<std::string> switches;
    for (const auto& s : All<lumo::Switch>(t.column))
        switches.push_back(s->semanticsRecord().label);
    EXPECT_EQ(switches,
              (std::vector<std::string>{"Enable Selection Toolbar", "Capture Selected Text", "Show on Double Ctrl+C"}));
    ASSERT_EQ(t.Rows().size(), 5u);
    EXPECT_EQ(t.Icons(t.PreviewScroll(), false).size(), 5u);
    EXPECT_EQ(t.Icons(t.column, true).size(), 5u) << "one chooser button per row";
    EXPECT_EQ(t.Rows()[4]->semanticsRecord().label, "Copy");
    EXPECT_FLOAT_EQ(ToolbarStyleWidth(t.PreviewScroll()), 42 * 5 + 60);
    for (const auto& icon : t.Icons(t.column, true))
        EXPECT_TRUE(ToolbarDrawsAnImage(icon)) << icon->semanticsRecord().label;
}

TEST(SelectionToolbarPage, PreviewSizesFollowTheEnabledButtons) {
    struct PreviewCase {
        const char* what;
        json buttons;
        std::size_t rows;
        float toolbar;
        float centre;
        float scroll;
        bool placeholder;
    };
    json thirteen = json::array();
    for (int i = 0; i < 13; ++i)
        thirteen.push_back(ToolbarButton("copy", "copy"));
    const PreviewCase cases[] = {
        {"no buttons", json::array(), 0, 54, 102, 102, true},
        {"all disabled", json::array({ToolbarButton("copy", "copy", false), ToolbarButton("zap", "paste", false)}), 2,
         54, 102, 102, true},
        {"thirteen", thirteen, 13, 42 * 13 + 12, 42 * 13 + 60, 600, false},
    };
    for (const auto& c : cases) {
        ToolbarPageFixture t(c.buttons);
        t.Build();
        EXPECT_EQ(t.Rows().size(), c.rows) << c.what;
        const auto scroll = t.PreviewScroll();
        const auto centre = scroll->child();
        const auto toolbar = centre->child();
        EXPECT_FLOAT_EQ(ToolbarStyleWidth(scroll), c.scroll) << c.what;
        EXPECT_FLOAT_EQ(ToolbarStyleWidth(centre), c.centre) << c.what;
        EXPECT_FLOAT_EQ(ToolbarStyleWidth(toolbar), c.toolbar) << c.what;
        bool shown = false;
        for (const auto& text : All<lumo::Text>(scroll))
            shown = shown || text->text() == "No enabled buttons";
        EXPECT_EQ(shown, c.placeholder) << c.what;
    }
}

TEST(SelectionToolbarPage, UncheckingAButtonUpdatesOnlyThePreview) {
    ToolbarPageFixture t;
    t.Build();
    const auto rowsBefore = t.Rows();
    All<lumo::Checkbox>(t.Rows()[1]).at(0)->onChanged(false);
    EXPECT_EQ(t.Buttons()[1]["enabled"], false);
    EXPECT_EQ(t.Icons(t.PreviewScroll(), false).size(), 4u);
    EXPECT_EQ(t.f.Actions(), std::vector<std::string>{"draft_changed"});
    EXPECT_EQ(t.Rows(), rowsBefore) << "the rows stay";
}

TEST(SelectionToolbarPage, CtrlArrowsMoveRowsWithinTheList) {
    ToolbarPageFixture t;
    t.Build();
    const json before = t.Buttons();
    EXPECT_FALSE(t.Key(0, lumo::kKeyUp, lumo::kModCtrl)) << "nothing above the first row";
    EXPECT_FALSE(t.Key(0, lumo::kKeyDown, 0)) << "without Ctrl";
    EXPECT_FALSE(t.Key(0, lumo::kKeyDown, lumo::kModCtrl, lumo::kEventKeyUp)) << "a key up";
    t.Key(4, lumo::kKeyDown, lumo::kModCtrl);
    EXPECT_EQ(t.Buttons(), before) << "nothing below the last row";
    EXPECT_TRUE(t.f.Actions().empty());

    EXPECT_TRUE(t.Key(0, lumo::kKeyDown, lumo::kModCtrl | lumo::kModShift));
    EXPECT_EQ(t.Buttons()[0], before[1]);
    EXPECT_EQ(t.Buttons()[1], before[0]);
    EXPECT_EQ(t.f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

TEST(SelectionToolbarPage, MoveToolbarButtonTakesTheFinalIndex) {
    ToolbarPageFixture t(
        json::array({ToolbarButton("a", "copy"), ToolbarButton("b", "copy"), ToolbarButton("c", "copy")}));
    MoveToolbarButton(t.f.page, 0, 2);
    EXPECT_EQ(t.Buttons()[2]["icon"], "a");
    MoveToolbarButton(t.f.page, 1, 1);
    MoveToolbarButton(t.f.page, 3, 0);
    MoveToolbarButton(t.f.page, 0, 3);
    EXPECT_EQ(t.f.Actions().size(), 2u) << "only the first move posted";
}

TEST(SelectionToolbarPage, RowsAcceptOnlyTheirOwnDragPayload) {
    ToolbarPageFixture t;
    t.Build();
    const auto grip = All<lumo::Draggable>(t.Rows()[0]).at(0);
    EXPECT_TRUE(t.Rows()[1]->accepts(grip->data));
    EXPECT_FALSE(t.Rows()[1]->accepts(std::any(SortableItem{"/selection_toolbar/buttons", 0})));
    EXPECT_FALSE(t.Rows()[1]->accepts(std::any(0)));
}

TEST(SelectionToolbarPage, AddAndDeleteAskForARebuild) {
    ToolbarPageFixture t;
    t.Build();
    for (const auto& button : All<lumo::Button>(t.column))
        if (button->label == "Add Button")
            button->interaction().onTap();
    ASSERT_EQ(t.Buttons().size(), 6u);
    EXPECT_EQ(t.Buttons()[5], (json{{"enabled", true}, {"icon", "zap"}, {"action", "copy"}}));
    EXPECT_EQ(t.f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));

    t.f.posted->clear();
    const json second = t.Buttons()[1];
    for (const auto& button : All<lumo::Button>(t.Rows()[0]))
        if (button->semanticsRecord().label == "Delete")
            button->interaction().onTap();
    ASSERT_EQ(t.Buttons().size(), 5u);
    EXPECT_EQ(t.Buttons()[0], second);
    EXPECT_EQ(t.f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

TEST(SelectionToolbarPage, AnUnknownIconDrawsTheFallbackUnderItsOwnId) {
    ToolbarPageFixture t(json::array({ToolbarButton("no-such-icon", "copy")}), json{{"zap", kToolbarTestSvg}});
    t.Build();
    const auto icon = t.Icons(t.column, true).at(0);
    EXPECT_EQ(icon->semanticsRecord().label, "no-such-icon");
    EXPECT_TRUE(ToolbarDrawsAnImage(icon));
    EXPECT_TRUE(ToolbarDrawsAnImage(t.Icons(t.PreviewScroll(), false).at(0)));
}

TEST(SelectionToolbarPage, TheChooserMarksThePickedIconAndAPickUpdatesInPlace) {
    ToolbarPageFixture t;
    t.Build();
    const auto rowIcon = t.Icons(t.Rows()[4], true).at(0);
    EXPECT_EQ(rowIcon->semanticsRecord().label, "copy");
    rowIcon->interaction().onTap();
    t.window.renderFrame(nullptr);
    ASSERT_TRUE(t.Popup());
    const auto choices = t.Icons(t.Popup()->content, true);
    ASSERT_EQ(choices.size(), 65u);
    std::vector<std::string> marked;
    for (const auto& choice : choices)
        if (choice->boxStyle().decoration.background.a > 0)
            marked.push_back(choice->semanticsRecord().label);
    EXPECT_EQ(marked, std::vector<std::string>{"copy"});

    std::shared_ptr<lumo::Widget> star;
    for (const auto& choice : choices)
        if (choice->semanticsRecord().label == "star")
            star = choice;
    ASSERT_TRUE(star);
    star->interaction().onTap();
    t.window.renderFrame(nullptr);
    EXPECT_EQ(t.Buttons()[4]["icon"], "star");
    EXPECT_EQ(rowIcon->semanticsRecord().label, "star") << "the row's button changes in place";
    EXPECT_EQ(t.f.Actions(), std::vector<std::string>{"draft_changed"});
    EXPECT_FALSE(t.Popup()) << "the chooser closes";
    std::vector<std::string> preview;
    for (const auto& icon : t.Icons(t.PreviewScroll(), false))
        preview.push_back(icon->semanticsRecord().label);
    EXPECT_EQ(preview.back(), "star");
}

TEST(SelectionToolbarPage, AnIconThatCannotBeDrawnIsLoggedAndReplacedInCallbacks) {
    const json icons{{"zap", kToolbarTestSvg}, {"copy", kToolbarTestSvg}, {"broken", "not a picture"}};
    ToolbarPageFixture t(json::array({ToolbarButton("copy", "copy")}), icons);
    t.Build();
    const auto rowIcon = t.Icons(t.Rows()[0], true).at(0);
    rowIcon->interaction().onTap();
    t.window.renderFrame(nullptr);
    ASSERT_TRUE(t.Popup());
    std::shared_ptr<lumo::Widget> broken;
    for (const auto& choice : t.Icons(t.Popup()->content, true))
        if (choice->semanticsRecord().label == "broken")
            broken = choice;
    ASSERT_TRUE(broken) << "the chooser lists it with the fallback drawn";
    EXPECT_TRUE(ToolbarDrawsAnImage(broken));

    std::vector<std::string> toolbarLog;
    {
        testing_support::StartupLogCapture log;
        EXPECT_NO_THROW(broken->interaction().onTap());
        toolbarLog = log.Lines();
    }
    EXPECT_EQ(t.Buttons()[0]["icon"], "broken");
    EXPECT_EQ(rowIcon->semanticsRecord().label, "broken");
    EXPECT_TRUE(ToolbarDrawsAnImage(rowIcon)) << "the fallback is drawn";
    ASSERT_FALSE(toolbarLog.empty());
    EXPECT_NE(toolbarLog[0].find("Cannot load settings toolbar icon"), std::string::npos);
}

TEST(SelectionToolbarPage, TheShellRoutesToThePage) {
    ToolbarPageFixture t;
    EXPECT_NO_THROW(t.Build());
    PageFixture routed("/selection_toolbar");
    LoadStateAssets(routed.page.state.Writable(), EmbeddedResources(test::EmbeddedFiles()));
    bool found = false;
    for (const auto& s : All<lumo::Switch>(BuildSettingsShell(routed.page, "")))
        found = found || s->semanticsRecord().label == "Show on Double Ctrl+C";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace quorv::settings
