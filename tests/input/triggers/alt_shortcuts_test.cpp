#include "input/triggers/alt_shortcuts.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "app/util/utils_input.h"
#include "tests/input/triggers/fake_alt_system.h"

namespace quorv {
namespace {

using testing::FakeAltSystem;
using R = MouseStepResult;

void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x100});

MouseEvent Ev(MouseMessage message, int x, int y, std::uint64_t time = 1000, int wheel = 0) {
    return {message, {x, y}, wheel, time};
}

// The shortcut steps in the mouse procedure's order (edge triggers left out): the drag shortcuts may
// swallow, the double clicks may pass on, the held-Alt shortcuts decide the rest.
R Drive(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (RunAltShortcutsFirst(state, event, system) == R::Swallow) {
        return R::Swallow;
    }
    if (R r = RunDoubleClickShortcuts(state, event, system); r != R::Continue) {
        return r;
    }
    return RunAltShortcutsSecond(state, event, system);
}

struct AltShortcutsTest : ::testing::Test {
    AltShortcutsTest() {
        system.windows[kWindow] = {{100, 100, 600, 500}};
        state.altDown = true;
    }
    FakeAltSystem system;
    HookState state;
};

TEST_F(AltShortcutsTest, AltLeftDragMovesTheWindow) {
    EXPECT_EQ(Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system), R::Swallow);
    EXPECT_TRUE(state.movePending);
    EXPECT_TRUE(state.altUsedByDrag);
    EXPECT_EQ(state.moveWindow, kWindow);
    EXPECT_EQ(system.altUps, 1);

    // Within 5 pixels nothing moves yet.
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Move, 203, 204), system), R::Track);
    EXPECT_TRUE(system.placements.empty());
    EXPECT_EQ(system.cursor, kNormalCursor);

    EXPECT_EQ(Drive(state, Ev(MouseMessage::Move, 206, 200), system), R::Track);  // the pointer moves on
    EXPECT_TRUE(state.moving);
    EXPECT_FALSE(state.movePending);
    EXPECT_EQ(system.cursor, kMoveCursor);
    EXPECT_EQ(system.placements.back(), (ScreenPoint{106, 100}));

    Drive(state, Ev(MouseMessage::Move, 260, 330), system);
    EXPECT_EQ(system.placements.back(), (ScreenPoint{160, 230}));

    EXPECT_EQ(Drive(state, Ev(MouseMessage::LeftUp, 260, 330), system), R::Swallow);
    EXPECT_FALSE(state.moving);
    EXPECT_TRUE(state.altConsumed);
    EXPECT_EQ(state.moveWindow, nullptr);
    EXPECT_EQ(system.cursor, kNormalCursor);
    EXPECT_EQ(system.cursorChanges, (std::vector<int>{kMoveCursor, kNormalCursor}));
    EXPECT_TRUE(system.replays.empty());
}

TEST_F(AltShortcutsTest, AltClickWithoutDragIsReplayed) {
    Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::LeftUp, 202, 201), system), R::Swallow);
    EXPECT_EQ(system.replays, std::vector<std::string>{"left"});
    EXPECT_FALSE(state.movePending);

    // Alt released before the button: the click is lost.
    state = HookState{};
    state.altDown = true;
    Drive(state, Ev(MouseMessage::RightDown, 200, 200), system);
    EXPECT_TRUE(state.resizePending);
    state.altDown = false;
    EXPECT_EQ(Drive(state, Ev(MouseMessage::RightUp, 200, 200), system), R::Swallow);
    EXPECT_EQ(system.replays, std::vector<std::string>{"left"});
}

TEST_F(AltShortcutsTest, AltRightDragResizesFromTheNearestCorner) {
    // Lower-right quarter of a 500 x 400 window, dragged by (-450, -350).
    EXPECT_EQ(Drive(state, Ev(MouseMessage::RightDown, 500, 450), system), R::Swallow);
    EXPECT_FALSE(state.resizeFromLeft);
    EXPECT_FALSE(state.resizeFromTop);
    Drive(state, Ev(MouseMessage::Move, 50, 100), system);
    EXPECT_TRUE(state.resizing);
    EXPECT_TRUE(state.altConsumed);
    EXPECT_EQ(system.cursor, kDiagonalDownCursor);
    const ScreenRect rect = system.windows[kWindow].rect;
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 100);
    EXPECT_EQ(rect.right - rect.left, 120);
    EXPECT_EQ(rect.bottom - rect.top, 80);

    EXPECT_EQ(Drive(state, Ev(MouseMessage::RightUp, 50, 100), system), R::Swallow);
    EXPECT_FALSE(state.resizing);
    EXPECT_EQ(state.resizeWindow, nullptr);
    EXPECT_EQ(system.cursor, kNormalCursor);
    EXPECT_TRUE(system.replays.empty());
}

TEST_F(AltShortcutsTest, ResizeCornerAndCursorFollowThePress) {
    struct Case {
        int x, y;
        bool fromLeft, fromTop;
        int cursor;
    } cases[] = {
        {150, 150, true, true, kDiagonalDownCursor},
        {550, 150, false, true, kDiagonalUpCursor},
        {150, 450, true, false, kDiagonalUpCursor},
        {350, 300, false, false, kDiagonalDownCursor},  // the middle belongs to the right and bottom halves
    };
    for (const Case& c : cases) {
        HookState fresh;
        fresh.altDown = true;
        FakeAltSystem desktop;
        desktop.windows[kWindow] = {{100, 100, 600, 500}};
        Drive(fresh, Ev(MouseMessage::RightDown, c.x, c.y), desktop);
        EXPECT_EQ(fresh.resizeFromLeft, c.fromLeft) << c.x << "," << c.y;
        EXPECT_EQ(fresh.resizeFromTop, c.fromTop) << c.x << "," << c.y;
        Drive(fresh, Ev(MouseMessage::Move, c.x + 10, c.y + 10), desktop);
        EXPECT_EQ(desktop.cursor, c.cursor) << c.x << "," << c.y;
    }
}

TEST(ResizeRect, OppositeEdgesStayAndTheMinimumHolds) {
    const ScreenRect start{100, 100, 600, 500};
    struct Case {
        int dx, dy;
        bool fromLeft, fromTop;
        ScreenRect expected;
    } cases[] = {
        {-450, -350, false, false, {100, 100, 220, 180}}, {30, 40, false, false, {100, 100, 630, 540}},
        {450, 350, true, true, {480, 420, 600, 500}},     {-20, -10, true, true, {80, 90, 600, 500}},
        {379, 0, true, false, {479, 100, 600, 500}},      {381, 0, true, false, {480, 100, 600, 500}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = ResizeRect(start, c.dx, c.dy, c.fromLeft, c.fromTop);
        EXPECT_EQ(r.left, c.expected.left) << c.dx << "," << c.dy;
        EXPECT_EQ(r.top, c.expected.top) << c.dx << "," << c.dy;
        EXPECT_EQ(r.right, c.expected.right) << c.dx << "," << c.dy;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.dx << "," << c.dy;
    }
}

TEST_F(AltShortcutsTest, MovedWindowSnapsWithinTenPixels) {
    // The window's visible frame starts 7 pixels inside its rectangle.
    system.windows[kWindow] = {{107, 100, 607, 500}};
    struct Case {
        int dx;
        int expectedLeft;
    } cases[] = {
        {-104, -7},   // visible left edge at 10: snaps onto the work area's edge
        {-103, 4},    // at 11: stays
        {-124, -7},   // 10 pixels beyond the edge: snaps back
        {-125, -18},  // 11 pixels beyond: stays
    };
    for (const Case& c : cases) {
        HookState fresh;
        fresh.altDown = true;
        system.windows[kWindow].rect = {107, 100, 607, 500};
        Drive(fresh, Ev(MouseMessage::LeftDown, 300, 300), system);
        Drive(fresh, Ev(MouseMessage::Move, 300 + c.dx, 300), system);
        EXPECT_EQ(system.windows[kWindow].rect.left, c.expectedLeft) << c.dx;
        Drive(fresh, Ev(MouseMessage::LeftUp, 300 + c.dx, 300), system);
    }
}

TEST_F(AltShortcutsTest, ReleasingAltEndsTheMove) {
    Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system);
    Drive(state, Ev(MouseMessage::Move, 220, 200), system);
    ASSERT_TRUE(state.moving);
    const std::size_t placed = system.placements.size();
    state.altDown = false;
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Move, 240, 200), system), R::Continue);
    EXPECT_FALSE(state.moving);
    EXPECT_FALSE(state.altUsedByDrag);
    EXPECT_TRUE(state.altConsumed);
    EXPECT_EQ(state.moveWindow, nullptr);
    EXPECT_EQ(system.placements.size(), placed);
    EXPECT_EQ(system.cursor, kNormalCursor);
    // The release now belongs to the application.
    EXPECT_EQ(Drive(state, Ev(MouseMessage::LeftUp, 240, 200), system), R::Continue);
}

TEST_F(AltShortcutsTest, MaximizedOrClosedWindowsEndTheDrag) {
    Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system);
    system.windows[kWindow].maximized = true;
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Move, 260, 260), system), R::Track);
    EXPECT_FALSE(state.movePending);
    EXPECT_FALSE(state.moving);
    EXPECT_TRUE(system.placements.empty());

    system.windows[kWindow].maximized = false;
    Drive(state, Ev(MouseMessage::RightDown, 200, 200), system);
    Drive(state, Ev(MouseMessage::Move, 260, 260), system);
    ASSERT_TRUE(state.resizing);
    system.windows[kWindow].exists = false;
    Drive(state, Ev(MouseMessage::Move, 280, 280), system);
    EXPECT_FALSE(state.resizing);
    EXPECT_EQ(state.resizeWindow, nullptr);
    EXPECT_EQ(system.cursor, kNormalCursor);

    // A maximized window is never picked.
    HookState fresh;
    fresh.altDown = true;
    system.windows[kWindow] = {{100, 100, 600, 500}, true};
    EXPECT_EQ(Drive(fresh, Ev(MouseMessage::LeftDown, 200, 200), system), R::Track);
    EXPECT_EQ(Drive(fresh, Ev(MouseMessage::RightDown, 200, 200), system), R::BeginGesture);
}

TEST_F(AltShortcutsTest, PressesThatStartNoDrag) {
    system.target = kWindow;  // the hub's own window is never dragged
    EXPECT_EQ(Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system), R::Track);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::RightDown, 200, 200), system), R::BeginGesture);
    system.target = nullptr;
    system.config["alt_move_enabled"] = false;
    EXPECT_EQ(Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system), R::Track);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::RightDown, 200, 200), system), R::BeginGesture);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::RightDown, 50, 50), system), R::BeginGesture);
    EXPECT_EQ(system.altUps, 0);
    // Without Alt the second part leaves everything to the procedure.
    state.altDown = false;
    system.config.erase("alt_move_enabled");
    EXPECT_EQ(Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system), R::Continue);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Wheel, 200, 200, 1000, 120), system), R::Continue);
    EXPECT_FALSE(AnyAltDrag(state));
}

TEST_F(AltShortcutsTest, AltWheelStepsTheVolume) {
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Wheel, 10, 10, 1000, 120), system), R::Swallow);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Wheel, 10, 10, 1000, -120), system), R::Swallow);
    EXPECT_TRUE(state.altConsumed);
    system.config["alt_volume_step"] = 6;
    Drive(state, Ev(MouseMessage::Wheel, 10, 10, 1000, 240), system);
    EXPECT_EQ(system.volumeSteps, (std::vector<int>{2, -2, 6}));
    // The default step is one key press per notch.
    EXPECT_EQ(Utils::PlanVolumeSteps(2), (Utils::VolumePresses{Utils::kVkVolumeUp, 1}));
    EXPECT_EQ(Utils::PlanVolumeSteps(-2), (Utils::VolumePresses{Utils::kVkVolumeDown, 1}));

    system.config["alt_volume_enabled"] = false;
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Wheel, 10, 10, 1000, 120), system), R::Track);
    system.config.erase("alt_volume_enabled");
    Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system);  // a pending move blocks it
    EXPECT_EQ(Drive(state, Ev(MouseMessage::Wheel, 200, 200, 1000, 120), system), R::Track);
    EXPECT_EQ(system.volumeSteps.size(), 3u);
}

TEST_F(AltShortcutsTest, AltMiddleClickMutesOncePerAltPress) {
    EXPECT_EQ(Drive(state, Ev(MouseMessage::MiddleDown, 10, 10), system), R::Swallow);
    EXPECT_EQ(system.muteToggles, 1);
    EXPECT_EQ(system.altUps, 1);
    EXPECT_TRUE(state.muteClickHeld);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::MiddleUp, 10, 10), system), R::Swallow);
    EXPECT_FALSE(state.muteClickHeld);
    EXPECT_TRUE(state.altConsumed);
    // A second one in the same Alt press reaches the application.
    EXPECT_EQ(Drive(state, Ev(MouseMessage::MiddleDown, 10, 10), system), R::Track);
    EXPECT_EQ(Drive(state, Ev(MouseMessage::MiddleUp, 10, 10), system), R::Track);
    EXPECT_EQ(system.muteToggles, 1);

    // After a drag in the same Alt press, too.
    HookState dragged;
    dragged.altDown = true;
    dragged.altUsedByDrag = true;
    EXPECT_EQ(Drive(dragged, Ev(MouseMessage::MiddleDown, 10, 10), system), R::Track);
    // The switch off.
    HookState fresh;
    fresh.altDown = true;
    system.config["alt_mute_click_enabled"] = false;
    EXPECT_EQ(Drive(fresh, Ev(MouseMessage::MiddleDown, 10, 10), system), R::Track);
    EXPECT_EQ(system.muteToggles, 1);
}

TEST_F(AltShortcutsTest, EndAllAltDragsClearsEveryState) {
    Drive(state, Ev(MouseMessage::LeftDown, 200, 200), system);
    Drive(state, Ev(MouseMessage::Move, 220, 200), system);
    ASSERT_EQ(system.cursor, kMoveCursor);
    EndAllAltDrags(state, system);
    EXPECT_FALSE(AnyAltDrag(state));
    EXPECT_EQ(state.moveWindow, nullptr);
    EXPECT_EQ(state.dragStartRect.right, 0);
    EXPECT_EQ(system.cursor, kNormalCursor);
    EXPECT_TRUE(state.altDown);  // the Alt bookkeeping stays

    Drive(state, Ev(MouseMessage::RightDown, 150, 150), system);
    EndAllAltDrags(state, system);
    EXPECT_FALSE(state.resizePending);
    EXPECT_FALSE(state.resizeFromLeft);
    EXPECT_EQ(state.resizeWindow, nullptr);

    const std::size_t changes = system.cursorChanges.size();
    system.cursor = 99;  // nothing set: the cursor is left alone
    EndAllAltDrags(state, system);
    EXPECT_EQ(system.cursor, 99);
    EXPECT_EQ(system.cursorChanges.size(), changes);
}

struct DoubleClickTest : ::testing::Test {
    DoubleClickTest() { system.config["desktop_icon_toggle_enabled"] = true; }

    R Click(MouseMessage message, int x, int y, std::uint64_t time) {
        return RunDoubleClickShortcuts(state, Ev(message, x, y, time), system);
    }

    FakeAltSystem system;
    HookState state;
};

TEST_F(DoubleClickTest, DesktopDoubleClickTogglesTheIconsOffTheHook) {
    EXPECT_EQ(Click(MouseMessage::LeftDown, 100, 100, 1000), R::Continue);
    EXPECT_EQ(Click(MouseMessage::LeftUp, 100, 100, 1050), R::Continue);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 104, 96, 1550), R::PassOnWithoutPosting);
    ASSERT_EQ(system.iconToggles.size(), 1u);
    EXPECT_EQ(system.iconToggles[0].first, (ScreenPoint{100, 100}));
    EXPECT_EQ(system.iconToggles[0].second, (ScreenPoint{104, 96}));
    // The release of the second click records nothing; a third click starts a new pair.
    EXPECT_EQ(Click(MouseMessage::LeftUp, 104, 96, 1600), R::Continue);
    EXPECT_EQ(state.desktopClickTime, 0u);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 104, 96, 1700), R::Continue);
    EXPECT_EQ(Click(MouseMessage::LeftUp, 104, 96, 1750), R::Continue);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 104, 96, 1800), R::PassOnWithoutPosting);
    EXPECT_EQ(system.iconToggles.size(), 2u);
}

TEST_F(DoubleClickTest, PairsOutsideTheIntervalOrRectangleDoNotCount) {
    struct Case {
        int x, y;
        std::uint64_t pressTime;
        bool fires;
    } cases[] = {
        {100, 100, 1500, true},   // 500 ms after the first release
        {100, 100, 1501, false},  // 501 ms
        {105, 100, 1200, false},  // 5 pixels away
        {96, 104, 1200, true},
    };
    for (const Case& c : cases) {
        state = HookState{};
        Click(MouseMessage::LeftUp, 100, 100, 1000);
        EXPECT_EQ(Click(MouseMessage::LeftDown, c.x, c.y, c.pressTime) == R::PassOnWithoutPosting, c.fires)
            << c.x << "," << c.y << " at " << c.pressTime;
    }
}

TEST_F(DoubleClickTest, OnlyEmptyDesktopSpaceWithTheSwitchOnAndWithoutAlt) {
    // The icon view counts: whether the point is on an icon is decided where the toggle runs.
    system.desktopSpot = DesktopSpot::IconView;
    Click(MouseMessage::LeftUp, 100, 100, 1000);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 100, 100, 1100), R::PassOnWithoutPosting);

    state = HookState{};
    system.desktopSpot = DesktopSpot::None;
    Click(MouseMessage::LeftUp, 100, 100, 1000);
    EXPECT_EQ(state.desktopClickTime, 0u);
    system.desktopSpot = DesktopSpot::Empty;
    EXPECT_EQ(Click(MouseMessage::LeftDown, 100, 100, 1100), R::Continue);

    state = HookState{};
    Click(MouseMessage::LeftUp, 100, 100, 1000);
    state.altDown = true;
    EXPECT_EQ(Click(MouseMessage::LeftDown, 100, 100, 1100), R::Continue);
    Click(MouseMessage::LeftUp, 100, 100, 1200);  // a release with Alt forgets the click
    EXPECT_EQ(state.desktopClickTime, 0u);

    state = HookState{};
    system.config["desktop_icon_toggle_enabled"] = false;
    Click(MouseMessage::LeftUp, 100, 100, 1000);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 100, 100, 1100), R::Continue);
    EXPECT_EQ(system.iconToggles.size(), 1u);
}

TEST_F(DoubleClickTest, AToggleThatCannotBeHandedOverLeavesAnOrdinaryClick) {
    system.iconTogglePostFails = true;
    Click(MouseMessage::LeftUp, 100, 100, 1000);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 100, 100, 1100), R::Continue);
    EXPECT_TRUE(state.desktopDoubleClicked);
}

TEST_F(DoubleClickTest, TaskbarDoubleClickShowsTheDesktop) {
    system.config["desktop_icon_toggle_enabled"] = false;
    system.config["taskbar_show_desktop_enabled"] = true;
    Click(MouseMessage::LeftUp, 500, 1050, 1000);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 501, 1051, 1200), R::PassOnWithoutPosting);
    EXPECT_EQ(system.showDesktops, 1);
    EXPECT_TRUE(state.taskbarDoubleClicked);
    Click(MouseMessage::LeftUp, 501, 1051, 1250);
    EXPECT_FALSE(state.taskbarDoubleClicked);
    EXPECT_EQ(state.taskbarClickTime, 0u);

    // A taskbar button is not empty space.
    system.taskbarEmpty = false;
    Click(MouseMessage::LeftUp, 500, 1050, 2000);
    EXPECT_EQ(Click(MouseMessage::LeftDown, 500, 1050, 2100), R::Continue);
    EXPECT_EQ(system.showDesktops, 1);
    // Other messages are not looked at.
    EXPECT_EQ(Click(MouseMessage::RightDown, 500, 1050, 2100), R::Continue);
}

}  // namespace
}  // namespace quorv
