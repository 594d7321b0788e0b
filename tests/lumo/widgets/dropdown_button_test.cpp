#include "lumo/widgets/dropdown_button.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/theme.h"
#include "lumo/widgets/fixed_width_text.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

using test::colorNear;

std::vector<DropdownOption> numbered(int n) {
    std::vector<DropdownOption> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({"Option " + std::to_string(i), "v" + std::to_string(i)});
    return out;
}

// An Overlay of the given size whose page holds a 120-wide drop-down at (20, 20).
struct DropdownWindow {
    explicit DropdownWindow(int w = 600, int h = 500) {
        window.onSizeChanged(w, h);
        button = DropdownButton::create();
        button->setWidth(120);
        button->setPositionAbsolute()->setLeft(20)->setTop(20);
        page = Stack::create({button});
        overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
        window.setRootWidget(overlay);
        frame();
    }
    void frame() { window.renderFrame(nullptr); }
    void click(Widget& w) {
        const Point c = test::centreOf(w);
        window.dispatchMouseDown(c.x, c.y, kButtonPrimary, 0);
        window.dispatchMouseUp(c.x, c.y, kButtonPrimary, 0);
        frame();
    }
    void key(int code) {
        window.dispatchKey(code, 0, true);
        frame();
    }
    // The menu's parts: Shortcuts > Stack [barrier, card > scroll view > column of rows].
    Stack* menuStack() const { return static_cast<Stack*>(button->menuEntry->content->child().get()); }
    Widget* card() const { return menuStack()->children.at(1).get(); }
    SingleChildScrollView* scroll() const { return static_cast<SingleChildScrollView*>(card()->child().get()); }
    Column* rows() const { return static_cast<Column*>(scroll()->child().get()); }

    test::FixedWidthText text{8};  // every code point 8 wide
    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<DropdownButton> button;
    std::shared_ptr<Stack> page;
    std::shared_ptr<Overlay> overlay;
};

TEST(DropdownButton, NoOptionsShowNoOptionsInAOneRowMenu) {
    DropdownWindow f;
    f.click(*f.button);
    ASSERT_TRUE(f.button->menuOpen());
    EXPECT_FLOAT_EQ(f.card()->frame().height, 44.2f);
    EXPECT_FLOAT_EQ(f.card()->frame().width, 160.0f);  // a narrower button gets a 160-wide menu
    auto* text = dynamic_cast<Text*>(f.rows()->children.at(0)->child().get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "No options");
    EXPECT_EQ(text->color().role, kRoleTextMuted);
}

TEST(DropdownButton, TwentyOptionsScrollWithTheSelectedRowCentred) {
    DropdownWindow f;
    f.button->setOptions(numbered(20))->setValue("v15");
    f.frame();
    f.click(*f.button);
    ASSERT_TRUE(f.button->menuOpen());
    EXPECT_FLOAT_EQ(f.card()->frame().height, 288.0f);
    EXPECT_EQ(f.rows()->children.size(), 20u);
    const float expected = 14 * 35.2f - (288.0f - 44.2f) * 0.5f;
    EXPECT_NEAR(f.scroll()->offset, expected, 1e-3f);
    // The selected row's centre sits at the middle of the scrolling area.
    Widget& selected = *f.rows()->children[14];
    const float centre =
        selected.localToGlobal({0, selected.frame().height / 2}).y - f.scroll()->localToGlobal({0, 0}).y;
    EXPECT_NEAR(centre, f.scroll()->frame().height / 2, 0.5f);
    // The selected row carries the check mark; others do not.
    auto* line = static_cast<Row*>(selected.child().get());
    ASSERT_EQ(line->children.size(), 2u);
    EXPECT_EQ(static_cast<Text*>(line->children[1].get())->text(), "\xE2\x9C\x93");
    EXPECT_EQ(static_cast<Row*>(f.rows()->children[0]->child().get())->children.size(), 1u);
}

TEST(DropdownButton, AnUnknownValueShowsThePlaceholderAndNoCheckMark) {
    DropdownWindow f;
    f.button->setOptions(numbered(3))->setValue("nope");
    f.frame();
    EXPECT_EQ(f.button->shownLabel(), "Select...");
    test::WidgetRecorder canvas;
    f.button->paint(&canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_TRUE(colorNear(canvas.texts[0].color, f.button->theme().palette[kRoleTextMuted]));
    f.click(*f.button);
    for (const auto& row : f.rows()->children)
        EXPECT_EQ(static_cast<Row*>(row->child().get())->children.size(), 1u);
}

TEST(DropdownButton, TruncationKeepsWholeCharacters) {
    DropdownWindow f;
    f.button->setOptions({{"\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "x"}})
        ->setValue("x");  // éé€€😀😀: six code points of 8
    struct Case {
        float available;
        const char* expected;
    };
    for (const Case c : {Case{100, "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
                         Case{40, "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x80\xA6"},
                         Case{17, "\xC3\xA9\xE2\x80\xA6"}, Case{3, "\xE2\x80\xA6"}}) {
        EXPECT_EQ(f.button->truncatedLabel(c.available), c.expected) << c.available;
    }
}

TEST(DropdownButton, ChoosingARowStoresTheValueAndReportsIt) {
    DropdownWindow f;
    auto options = numbered(3);
    options[1].enabled = false;
    f.button->setOptions(options)->setValue("v1");
    std::vector<std::string> changes;
    f.button->setOnChanged([&](const std::string& v) { changes.push_back(v); });
    f.frame();
    f.click(*f.button);
    f.click(*f.rows()->children[1]);  // disabled: nothing
    EXPECT_TRUE(f.button->menuOpen());
    EXPECT_TRUE(changes.empty());
    f.click(*f.rows()->children[2]);
    EXPECT_FALSE(f.button->menuOpen());
    EXPECT_EQ(f.button->value, "v3");
    EXPECT_EQ(changes, (std::vector<std::string>{"v3"}));
    EXPECT_TRUE(f.button->hasFocus());
}

TEST(DropdownButton, KeysOpenAndCloseTheMenuAndTheBarrierClosesIt) {
    DropdownWindow f;
    f.button->setOptions(numbered(3))->setValue("v1");
    f.window.focusManager.requestFocus(f.button.get());
    for (int key : {kKeyEnter, kKeySpace, kKeyDown}) {
        f.key(key);
        EXPECT_TRUE(f.button->menuOpen()) << key;
        f.key(kKeyEscape);
        EXPECT_FALSE(f.button->menuOpen()) << key;
    }
    f.click(*f.button);
    ASSERT_TRUE(f.button->menuOpen());
    f.click(*f.button);  // a click on the button closes the open menu
    EXPECT_FALSE(f.button->menuOpen());

    f.click(*f.button);
    f.window.dispatchMouseDown(500, 400, kButtonPrimary, 0);  // outside the card
    f.window.dispatchMouseUp(500, 400, kButtonPrimary, 0);
    f.frame();
    EXPECT_FALSE(f.button->menuOpen());
    EXPECT_TRUE(f.button->hasFocus());

    // Down in the open menu moves into the rows, after the selected one; Down and Up walk them.
    f.click(*f.button);
    f.key(kKeyDown);
    EXPECT_EQ(f.window.focusManager.focusedWidget(), f.rows()->children[1].get());
    f.key(kKeyDown);
    f.key(kKeyDown);
    EXPECT_EQ(f.window.focusManager.focusedWidget(), f.rows()->children[2].get()) << "stays at the last row";
    f.key(kKeyUp);
    f.key(kKeyEnter);
    EXPECT_EQ(f.button->value, "v2");
    EXPECT_TRUE(f.button->hasFocus());

    // Enter on a focused row chooses it.
    f.click(*f.button);
    f.window.focusManager.requestFocus(f.rows()->children[2].get());
    f.key(kKeyEnter);
    EXPECT_EQ(f.button->value, "v3");
    EXPECT_FALSE(f.button->menuOpen());
}

TEST(DropdownButton, MenuWidthFollowsTheOverlay) {
    DropdownWindow f(150, 400);
    f.click(*f.button);
    ASSERT_TRUE(f.button->menuOpen());
    EXPECT_FLOAT_EQ(f.card()->frame().width, 118.0f);
}

TEST(DropdownButton, ADisabledButtonNeitherOpensNorShowsTheOutline) {
    DropdownWindow f;
    f.button->setEnabled(false);
    MouseEvent enter(kEventMouseEnter, 30, 30);
    f.button->onEvent(enter);
    EXPECT_FALSE(f.button->pointerInside);
    MouseEvent press(kEventMouseDown, 30, 30, kButtonPrimary);
    f.button->onEvent(press);
    KeyEvent key(kEventKeyDown, kKeyEnter);
    f.button->onEvent(key);
    EXPECT_FALSE(f.button->menuOpen());
    f.button->pointerInside = true;
    test::RecordingCanvas canvas;
    f.button->onPaint(&canvas);
    for (const auto& op : canvas.opsNamed("drawRoundRect"))
        EXPECT_FALSE(op.paint.style == Paint::kStroke && std::abs(op.paint.color.a - 0.34f) < 1e-4f) << "no outline";
}

TEST(DropdownButton, HoverOutlineAndChevronFollowTheState) {
    DropdownWindow f;
    f.button->setOptions(numbered(2));
    f.frame();
    MouseEvent enter(kEventMouseEnter, 30, 30);
    f.button->onEvent(enter);
    EXPECT_TRUE(f.button->pointerInside);
    test::RecordingCanvas closed;
    f.button->onPaint(&closed);
    EXPECT_EQ(closed.opsNamed("drawLine").size(), 2u);
    bool outlined = false;
    for (const auto& op : closed.opsNamed("drawRoundRect"))
        outlined |= op.paint.style == Paint::kStroke && std::abs(op.paint.color.a - 0.34f) < 1e-4f;
    EXPECT_TRUE(outlined);
}

TEST(DropdownButton, CustomColoursReplaceTheThemeRoles) {
    DropdownWindow f;
    f.button->useCustomColors = true;
    f.button->placeholderColor = {0.1f, 0.2f, 0.3f, 1};
    f.button->accentColor = {0.9f, 0.1f, 0.1f, 1};
    f.button->menuBackgroundColor = {0.2f, 0.2f, 0.2f, 1};
    f.button->menuBorderColor = {0.4f, 0.4f, 0.4f, 1};
    test::WidgetRecorder canvas;
    f.button->onPaint(&canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_TRUE(colorNear(canvas.texts[0].color, f.button->placeholderColor));
    f.click(*f.button);
    EXPECT_TRUE(colorNear(f.card()->boxStyle().decoration.background, f.button->menuBackgroundColor));
    EXPECT_TRUE(colorNear(f.card()->boxStyle().decoration.borderColor, f.button->menuBorderColor));
}

}  // namespace
}  // namespace lumo
