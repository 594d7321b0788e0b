#include "base/monitor_work_area_win.h"

#include <gtest/gtest.h>

namespace base {
namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(UsableWorkArea, IsTheWorkAreaWhenItHasRoomElseTheWholeMonitor) {
    const RECT monitor{-1280, 0, 0, 800};
    struct Case {
        RECT work;
        RECT expected;
    } const cases[] = {
        {{-1280, 0, 0, 760}, {-1280, 0, 0, 760}},  // a task bar at the bottom
        {{-1200, 0, 0, 800}, {-1200, 0, 0, 800}},  // at the left
        {{-1280, 800, 0, 800}, monitor},           // no height (a task bar still being placed)
        {{-640, 0, -640, 800}, monitor},           // no width
        {{0, 0, 0, 0}, monitor},                   // none reported
        {{-1280, 700, 0, 600}, monitor},           // upside down
    };
    for (const Case& c : cases) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        info.rcMonitor = monitor;
        info.rcWork = c.work;
        const RECT usable = UsableWorkArea(info);
        EXPECT_TRUE(Same(usable, c.expected)) << "work area " << c.work.left << "," << c.work.top << "-"
                                              << c.work.right << "," << c.work.bottom << " gave " << usable.left
                                              << "," << usable.top << "-" << usable.right << "," << usable.bottom;
    }
}

TEST(UsableWorkArea, NearAPointIsThatMonitorsArea) {
    RECT area{1, 2, 3, 4};
    ASSERT_TRUE(UsableWorkAreaNear(POINT{5, 5}, &area));
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_TRUE(Same(area, UsableWorkArea(info)));
    EXPECT_GT(area.right, area.left);
    EXPECT_GT(area.bottom, area.top);
}

}  // namespace
}  // namespace base
