#include "lumo/platform/context_menu.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/utf8.h"
#include "lumo/platform/text_layout.h"

namespace lumo {
namespace {

// Every code point is 7 wide, but only in the family the rows draw with; any other family measures 5.
class FamilyAwareMeasurer final : public TextMeasurer {
public:
    Size measure(const Font& font, std::string_view text) const override {
        const float per = font.family() == contextMenuLabelFont().family() ? 7.0f : 5.0f;
        return {per * static_cast<float>(utf8Length(text)), text.empty() ? 0.0f : font.size()};
    }
};

struct MeasurerScope {
    FamilyAwareMeasurer measurer;
    MeasurerScope() {
        setTextMeasurer(&measurer);
        clearTextLayoutCache();
    }
    ~MeasurerScope() {
        setTextMeasurer(nullptr);
        clearTextLayoutCache();
    }
};

std::vector<ContextMenuItem> threeShort() {
    return {{"Cut", "Ctrl+X", "", true}, {"Copy", "Ctrl+C", "", true}, {"Paste", "Ctrl+V", "", true}};
}

TEST(ContextMenu, ThreeShortEntriesMake272By184LogicalPixels) {
    MeasurerScope text;
    const Size card = contextMenuCardSize(threeShort());
    EXPECT_FLOAT_EQ(card.width, 224.0f);
    EXPECT_FLOAT_EQ(card.height, 136.0f);
    struct Case {
        float scale;
        int w, h;
    };
    for (const Case c : {Case{1.0f, 272, 184}, Case{1.25f, 340, 230}, Case{1.5f, 408, 276}, Case{1.75f, 476, 322}}) {
        const PixelSize s = contextMenuWindowSize(card, c.scale);
        EXPECT_EQ(s.width, c.w) << c.scale;
        EXPECT_EQ(s.height, c.h) << c.scale;
    }
}

TEST(ContextMenu, LongEntriesWidenTheCardInTheFamilyTheyAreDrawnIn) {
    MeasurerScope text;
    const std::vector<ContextMenuItem> items = {{std::string(30, 'x'), "Ctrl+Shift+K", "", true},
                                                {"Short", "", "", true}};
    const Size card = contextMenuCardSize(items);
    EXPECT_FLOAT_EQ(card.width, (30 + 12) * 7.0f + 96);  // measured at 7, as drawn, not at 5
    EXPECT_FLOAT_EQ(card.height, 96.0f);
}

TEST(ContextMenu, PlacementKeepsTheMenuInsideTheWorkArea) {
    const PixelRect work{0, 0, 1280, 760};
    const PixelSize window{272, 184};
    struct Case {
        const char* name;
        PixelPoint pointer;
        float scale;
        int x, y;
    };
    const Case cases[] = {
        {"card corner at the pointer", {400, 300}, 1.0f, 376, 276},
        {"scaled margin", {400, 300}, 1.5f, 364, 264},
        {"right edge: shifted left", {1270, 300}, 1.0f, 1008, 276},
        {"bottom edge: shifted up", {400, 750}, 1.0f, 376, 576},
        {"left and top edges: at the edge", {5, 5}, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        const PixelPoint p = placeContextMenu(c.pointer, window, work, c.scale);
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
    }
    const PixelPoint none = placeContextMenu({400, 300}, window, PixelRect{}, 1.0f);  // no monitor information
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST(ContextMenu, ColoursFollowTheThemeMode) {
    const ContextMenuColors light = ContextMenuColors::forMode(ThemeMode::Light);
    const ContextMenuColors dark = ContextMenuColors::forMode(ThemeMode::Dark);
    EXPECT_FLOAT_EQ(light.card.r, 250 / 255.0f);
    EXPECT_FLOAT_EQ(dark.card.r, 39 / 255.0f);
    EXPECT_FLOAT_EQ(ContextMenuColors::forMode(static_cast<ThemeMode>(7)).label.r, light.label.r);
}

// A menu tree in a headless window of the menu's size, with the outcomes recorded.
struct MenuFixture {
    MeasurerScope text;
    HeadlessWindow window;
    std::vector<size_t> chosen;
    int dismissed = 0;
    std::shared_ptr<Widget> root;

    explicit MenuFixture(std::vector<ContextMenuItem> items) {
        const PixelSize s = contextMenuWindowSize(contextMenuCardSize(items), 1.0f);
        window.onSizeChanged(s.width, s.height);
        root = buildContextMenuTree(items, ContextMenuColors::forMode(ThemeMode::Light),
                                    {[this](size_t i) { chosen.push_back(i); }, [this] { ++dismissed; }});
        window.setRootWidget(root);
        window.renderFrame(nullptr);
        window.focusManager.moveFocus(root.get(), true);
    }
    std::vector<std::shared_ptr<Widget>>& rows() {
        return static_cast<Column*>(root->child()->child().get())->children;
    }
    Widget* focused() { return window.focusManager.focusedWidget(); }
    void key(int code) { window.dispatchKey(code, 0, true); }
    void click(float x, float y) {
        window.dispatchMouseMove(x, y, 0);
        window.dispatchMouseDown(x, y, kButtonPrimary, 0);
        window.dispatchMouseUp(x, y, kButtonPrimary, 0);
    }
};

TEST(ContextMenu, TheTreeHasTheCardGeometry) {
    MenuFixture f(threeShort());
    Widget& card = *f.root->child();
    EXPECT_FLOAT_EQ(card.frame().left, 24.0f);
    EXPECT_FLOAT_EQ(card.frame().top, 24.0f);
    EXPECT_FLOAT_EQ(card.frame().width, 224.0f);
    EXPECT_FLOAT_EQ(card.frame().height, 136.0f);
    ASSERT_EQ(f.rows().size(), 3u);
    Widget& row = *f.rows()[1];
    EXPECT_FLOAT_EQ(row.frame().width, 208.0f);
    EXPECT_FLOAT_EQ(row.frame().height, 40.0f);
    EXPECT_EQ(row.semantics().role, kSemanticButton);
    EXPECT_EQ(row.semantics().label, "Copy");
    EXPECT_FALSE(row.showsFocusRing());
    EXPECT_EQ(f.focused(), f.rows()[0].get()) << "the first enabled row starts focused";
    EXPECT_TRUE(f.rows()[0]->boxStyle().decoration.background.a > 0) << "and highlighted";
}

TEST(ContextMenu, UpAndDownWrapAndSkipADisabledRow) {
    auto items = threeShort();
    items.push_back({"Delete", "Del", "", true});
    items[2].enabled = false;
    MenuFixture f(items);
    EXPECT_EQ(f.focused(), f.rows()[0].get());
    f.key(kKeyDown);
    EXPECT_EQ(f.focused(), f.rows()[1].get());
    f.key(kKeyDown);
    EXPECT_EQ(f.focused(), f.rows()[3].get()) << "the disabled row is skipped";
    f.key(kKeyDown);
    EXPECT_EQ(f.focused(), f.rows()[0].get()) << "wraps to the first";
    f.key(kKeyUp);
    EXPECT_EQ(f.focused(), f.rows()[3].get()) << "wraps to the last";
    f.key(kKeyTab);
    EXPECT_EQ(f.focused(), f.rows()[3].get()) << "Tab is taken by the row";
    EXPECT_TRUE(f.chosen.empty());
    EXPECT_EQ(f.dismissed, 0);
}

TEST(ContextMenu, EnterChoosesOnceAndEscapeDismisses) {
    {
        MenuFixture f(threeShort());
        f.key(kKeyDown);
        f.key(kKeyEnter);
        f.key(kKeyEnter);
        f.key(kKeyEscape);
        EXPECT_EQ(f.chosen, (std::vector<size_t>{1}));
        EXPECT_EQ(f.dismissed, 0);
    }
    {
        MenuFixture f(threeShort());
        f.key(kKeyEscape);
        EXPECT_TRUE(f.chosen.empty());
        EXPECT_EQ(f.dismissed, 1);
    }
}

TEST(ContextMenu, ClicksChooseARowOrDismissInTheMargin) {
    auto items = threeShort();
    items[1].enabled = false;
    MenuFixture f(items);
    f.click(100, 24 + 8 + 40 + 20);  // the disabled row
    EXPECT_TRUE(f.chosen.empty());
    EXPECT_EQ(f.dismissed, 0);
    f.click(100, 24 + 8 + 20);  // the card's first row
    EXPECT_EQ(f.chosen, (std::vector<size_t>{0}));

    MenuFixture g(threeShort());
    g.click(100, 28);  // the card's padding: nothing
    EXPECT_EQ(g.dismissed, 0);
    g.click(5, 5);  // the margin
    EXPECT_EQ(g.dismissed, 1);
    EXPECT_TRUE(g.chosen.empty());
}

TEST(ContextMenu, RowsDecodeTheirIcons) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\"><rect width=\"20\" height=\"20\"/></svg>";
    MenuItemRow withIcon({"Copy", "Ctrl+C", svg, true}, ContextMenuColors::forMode(ThemeMode::Light));
    EXPECT_NE(withIcon.icon, nullptr);
    MenuItemRow without({"Paste", "", "", true}, ContextMenuColors::forMode(ThemeMode::Light));
    EXPECT_EQ(without.icon, nullptr);
}

}  // namespace
}  // namespace lumo
