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

TEST(UtilsFullscreenRule, CoveringTheMonitorOrAFullScreenSessionState) {
    using State = UserNotificationState;
    const ScreenRect monitor{0, 0, 1920, 1080};
    const ScreenRect second{1920, -200, 4480, 1240};
    struct Case {
        ScreenRect window;
        ScreenRect monitor;
        bool foreground;
        State state;
        bool fullscreen;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, monitor, false, State::Unknown, true},
        // A borderless game a pixel larger on every side, and one hanging over onto the next monitor.
        {{-1, -1, 1921, 1081}, monitor, false, State::Unknown, true},
        {{-8, -8, 1928, 1088}, monitor, true, State::AcceptsNotifications, true},
        {{0, 0, 2200, 1080}, monitor, false, State::Unknown, true},
        {{1920, -200, 4480, 1240}, second, false, State::Unknown, true},
        // Smaller than its monitor: full screen only when the session says so for the foreground window.
        {{0, 0, 1919, 1080}, monitor, false, State::Unknown, false},
        {{0, 0, 1919, 1080}, monitor, true, State::AcceptsNotifications, false},
        {{100, 100, 1380, 820}, monitor, true, State::D3DFullScreen, true},
        {{100, 100, 1380, 820}, monitor, true, State::PresentationMode, true},
        {{100, 100, 1380, 820}, monitor, true, State::Busy, true},
        {{100, 100, 1380, 820}, monitor, false, State::Busy, false},
        {{100, 100, 1380, 820}, monitor, true, State::App, false},
        {{100, 100, 1380, 820}, monitor, true, State::QuietTime, false},
        {{100, 100, 1380, 820}, monitor, true, State::NotPresent, false},
        {{100, 100, 1380, 820}, monitor, true, State::Unknown, false},
        // No area: nothing.
        {{0, 0, 0, 0}, monitor, true, State::Busy, false},
        {{0, 0, 1920, 1080}, {0, 0, 0, 0}, false, State::Unknown, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFullscreenWindowRule(c.window, c.monitor, c.foreground, c.state), c.fullscreen)
            << c.window.left << "," << c.window.top << "," << c.window.right << "," << c.window.bottom << " foreground "
            << c.foreground << " state " << static_cast<int>(c.state);
}

TEST(UtilsFullscreenRule, SessionStatesByTheirSystemValues) {
    using State = UserNotificationState;
    const State expected[] = {
        State::Unknown,          State::NotPresent,           State::Busy,      State::D3DFullScreen,
        State::PresentationMode, State::AcceptsNotifications, State::QuietTime, State::App,
        State::Unknown};
    for (int value = 0; value < 9; ++value)
        EXPECT_EQ(UserNotificationStateOf(value), expected[value]) << value;
    EXPECT_EQ(UserNotificationStateOf(-1), State::Unknown);
}

TEST(UtilsPointerConfinement, AClipSmallerThanTheVirtualScreenConfines) {
    const ScreenRect screen{-1280, 0, 1920, 1080};
    struct Case {
        ScreenRect clip;
        bool confined;
    };
    const Case cases[] = {
        {screen, false},
        {{-1280, 0, 1920, 1080}, false},
        {{-2000, -100, 2500, 1200}, false},
        {{0, 0, 1920, 1080}, true},
        {{100, 100, 900, 700}, true},
        {{-1280, 0, 1920, 1079}, true},
        {{0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointerConfined(c.clip, screen), c.confined)
            << c.clip.left << "," << c.clip.top << "," << c.clip.right << "," << c.clip.bottom;
}

}  // namespace
}  // namespace quorv::Utils
