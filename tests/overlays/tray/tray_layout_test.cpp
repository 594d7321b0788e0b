#include "overlays/tray/tray_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace quorv {
namespace {

TEST(TrayMenuWidth, TheLongestTextWidensTheMenu) {
    EXPECT_EQ(TrayMenuWidth({60, 120, 100, 90, 30}), 238.0f);
    EXPECT_EQ(TrayMenuWidth({}), 238.0f);
    EXPECT_EQ(TrayMenuWidth({60, 200, 100}), 276.0f);
    EXPECT_EQ(TrayMenuWidth({162, 10}), 238.0f);  // exactly the minimum
}

TEST(PlaceTrayMenu, Table) {
    struct Case {
        const char* what;
        int x, y;
        ScreenRect monitor;
        float scale;
        MenuBounds expected;
    };
    const ScreenRect fullHd{0, 0, 1920, 1080};
    const Case cases[] = {
        {"room below and right: opens at the point", 100, 100, fullHd, 1.0f, {76, 76, 286, 288}},
        {"bottom-right corner: up and to the left", 1900, 1070, fullHd, 1.0f, {1638, 806, 286, 288}},
        {"right edge only: to the left", 1800, 300, fullHd, 1.0f, {1538, 276, 286, 288}},
        {"bottom edge only: above", 300, 1000, fullHd, 1.0f, {276, 736, 286, 288}},
        {"150 %: sizes and margin scale, rounded up", 100, 100, fullHd, 1.5f, {64, 64, 429, 432}},
        {"monitor smaller than the menu: its top-left corner", 150, 150, {0, 0, 200, 200}, 1.0f, {-24, -24, 286, 288}},
        {"monitor left of the primary", -10, 500, {-1920, 0, 0, 1080}, 1.0f, {-272, 476, 286, 288}},
        {"point above a monitor: kept inside", 500, -50, fullHd, 1.0f, {476, -24, 286, 288}},
    };
    for (const Case& c : cases) {
        const MenuBounds b = PlaceTrayMenu(c.x, c.y, c.monitor, c.scale, 238.0f, kTrayMenuHeight);
        EXPECT_EQ(b.x, c.expected.x) << c.what;
        EXPECT_EQ(b.y, c.expected.y) << c.what;
        EXPECT_EQ(b.width, c.expected.width) << c.what;
        EXPECT_EQ(b.height, c.expected.height) << c.what;
    }
}

TEST(TrayIconIds, StartAt1000AndAreNeverReused) {
    TrayIconIds ids;
    EXPECT_EQ(ids.Take(), 1000u);
    // The first window is restored: its id is not handed out again.
    EXPECT_EQ(ids.Take(), 1001u);
    EXPECT_EQ(ids.Take(), 1002u);
}

TEST(TrayIconIds, WrapBackTo1000) {
    TrayIconIds ids;
    ids.SetNext(0xFFFFFFFEu);
    EXPECT_EQ(ids.Take(), 0xFFFFFFFEu);
    EXPECT_EQ(ids.Take(), 0xFFFFFFFFu);
    EXPECT_EQ(ids.Take(), 1000u) << "ids below 1000 belong to the program's own icon";
    EXPECT_EQ(ids.Take(), 1001u);
    ids.SetNext(5);
    EXPECT_EQ(ids.Peek(), 1000u);
}

TEST(TrayTipText, CutsAt127Characters) {
    const std::u16string title(200, u'a');
    EXPECT_EQ(TrayTipText(title), std::u16string(127, u'a'));
    EXPECT_EQ(TrayTipText(u"Notepad"), u"Notepad");
    EXPECT_EQ(TrayTipText(std::u16string(127, u'b')).size(), 127u);
    EXPECT_EQ(TrayTipText(u""), u"");
}

TEST(TrayTipText, NeverSplitsASurrogatePair) {
    // 126 letters, then an emoji (two UTF-16 units) across the cut.
    std::u16string title(126, u'a');
    title += u"\U0001F600tail";
    EXPECT_EQ(TrayTipText(title), std::u16string(126, u'a'));
    std::u16string fits(125, u'a');
    fits += u"\U0001F600tail";
    EXPECT_EQ(TrayTipText(fits), fits.substr(0, 127));
}

}  // namespace
}  // namespace quorv
