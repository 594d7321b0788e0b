#include "overlays/popup/popup_placement.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

struct PlacementCase {
    const char* name;
    ScreenPoint point;
    float scale;
    float width;
    float height;
    bool centred;
    ScreenRect content;
};

// A work area of 1280 x 760 starting at (0, 0); the menu-sized popup is 240 x 240 with a margin of 24.
constexpr ScreenRect kMenuWork{0, 0, 1280, 760};

TEST(PopupPlacement, OpensAtThePointAndFlipsOrClampsIntoTheWorkArea) {
    const PlacementCase cases[] = {
        {"room everywhere: top-left corner at the point", {100, 100}, 1.0f, 240, 240, false, {100, 100, 340, 340}},
        {"near the right edge: left of the point", {1200, 100}, 1.0f, 240, 240, false, {960, 100, 1200, 340}},
        {"near the bottom: above the point", {100, 700}, 1.0f, 240, 240, false, {100, 460, 340, 700}},
        {"corner: left of and above the point", {1270, 750}, 1.0f, 240, 240, false, {1030, 510, 1270, 750}},
        {"wider than the work area: its width at its left edge",
         {600, 100},
         1.0f,
         1280,
         100,
         false,
         {0, 100, 1280, 200}},
        {"larger than the work area: the top-left corner wins", {600, 300}, 1.0f, 1500, 900, false, {0, 0, 1500, 900}},
        {"left of the point would leave the area: clamped", {100, 100}, 1.0f, 1200, 100, false, {0, 100, 1200, 200}},
        {"sizes round up at 150 %", {100, 100}, 1.5f, 100.5f, 10.1f, false, {100, 100, 251, 116}},
        {"centred: 30 below, centred on the point", {640, 100}, 1.0f, 200, 40, true, {540, 130, 740, 170}},
        {"centred near the bottom: 30 above", {640, 740}, 1.0f, 200, 40, true, {540, 670, 740, 710}},
        {"centred at 200 %: gap 60", {640, 100}, 2.0f, 100, 20, true, {540, 160, 740, 200}},
        {"centred near the right edge: clamped, not flipped", {1270, 100}, 1.0f, 200, 40, true, {1080, 130, 1280, 170}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PopupPlacement placed = PlacePopupNearPoint(kMenuWork, c.point, c.width, c.height, 24, c.scale, c.centred);
        EXPECT_EQ(placed.content.left, c.content.left);
        EXPECT_EQ(placed.content.top, c.content.top);
        EXPECT_EQ(placed.content.right, c.content.right);
        EXPECT_EQ(placed.content.bottom, c.content.bottom);
        const int g = static_cast<int>(24 * c.scale + 0.999f);
        EXPECT_EQ(placed.window.left, c.content.left - g);
        EXPECT_EQ(placed.window.top, c.content.top - g);
        EXPECT_EQ(placed.window.right, c.content.right + g);
        EXPECT_EQ(placed.window.bottom, c.content.bottom + g);
    }
}

TEST(PopupPlacement, WorkAreaOfAMonitorLeftOfAndAboveThePrimary) {
    const ScreenRect work{-1920, -200, 0, 880};
    const PopupPlacement near = PlacePopupNearPoint(work, {-10, 870}, 240, 240, 24, 1.0f, false);
    EXPECT_EQ(near.content.left, -250);
    EXPECT_EQ(near.content.top, 630);
    const PopupPlacement far = PlacePopupNearPoint(work, {-1915, -195}, 240, 240, 24, 1.0f, false);
    EXPECT_EQ(far.content.left, -1915);
    EXPECT_EQ(far.content.top, -195);
}

}  // namespace
}  // namespace quorv
