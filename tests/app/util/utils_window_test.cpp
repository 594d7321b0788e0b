#include "app/util/utils_window.h"

#include <gtest/gtest.h>

namespace quorv::Utils {
namespace {

TEST(UtilsCenterInWorkArea, CentresAndKeepsOversizedWindowsAtTheTopLeft) {
    struct Case {
        int width;
        int height;
        ScreenRect area;
        ScreenPoint expected;
    };
    const Case cases[] = {
        {400, 300, {0, 0, 1920, 1040}, {760, 370}},
        {401, 301, {0, 0, 1920, 1040}, {759, 369}},
        // A second monitor left of and above the primary one.
        {400, 300, {-1280, -200, 0, 824}, {-840, 162}},
        // Larger than the work area: its left and top edges.
        {2500, 1200, {0, 0, 1920, 1040}, {0, 0}},
        {2500, 300, {100, 40, 1920, 1040}, {100, 390}},
        {1920, 1040, {0, 0, 1920, 1040}, {0, 0}},
        // Odd negative differences truncate toward zero.
        {1921, 1041, {-1, -1, 1919, 1039}, {-1, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CenterInWorkArea(c.width, c.height, c.area), c.expected) << c.width << "x" << c.height;
    }
}

TEST(UtilsCenterInWorkArea, ExtremeRectanglesDoNotOverflow) {
    ScreenRect huge{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647};
    ScreenPoint p = CenterInWorkArea(100, 100, huge);
    EXPECT_EQ(p.x, -51);
    EXPECT_EQ(p.y, -51);
}

}  // namespace
}  // namespace quorv::Utils
