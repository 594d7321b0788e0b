#include "overlays/guide/guide_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "input/hooks/window_role.h"
#include "lumo/platform/win32_window.h"
#include "overlays/guide/guide_content.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/ui_dispatch_window_win.h"

namespace quorv {
namespace {

struct GuideControllerFixture : ::testing::Test {
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    // The main window's part: the posted calls run from the pump.
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    GuideController frame{FallbackTexts(), config, dispatch.ui(), toolkit};

    void TearDown() override {
        frame.Close();
        PumpMessages();
    }
    // Shows the guide; false when this machine has no toolkit popup.
    bool Show() {
        frame.Show();
        return IsOpen() && frame.Popup().Window() != nullptr;
    }
    bool IsOpen() { return frame.Window().IsWindow(); }
    HWND Popup() { return static_cast<HWND>(frame.Popup().NativeWindow()); }
    void Command(std::uintptr_t command, std::uint64_t generation) { frame.OnCommand(command, generation); }
};

TEST_F(GuideControllerFixture, ShowsACentredCardOnTheWorkArea) {
    if (!Show()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    EXPECT_TRUE(IsWindowVisible(Popup()));
    EXPECT_FALSE(IsWindowVisible(frame.Window().Handle()));
    EXPECT_EQ(GetPropW(Popup(), kWindowRoleProperty),
              reinterpret_cast<HANDLE>(static_cast<INT_PTR>(WindowRole::Guide)));
    RECT window{};
    ASSERT_TRUE(GetWindowRect(Popup(), &window));
    const float scale = frame.Popup().Window()->scaleFactor();
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    POINT cursor{};
    GetCursorPos(&cursor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info));
    const ScreenRect expected =
        ComputeGuideWindow({info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom}, scale);
    EXPECT_EQ(window.left, expected.left);
    EXPECT_EQ(window.top, expected.top);
    EXPECT_EQ(window.right, expected.right);
    EXPECT_EQ(window.bottom, expected.bottom);
    wchar_t title[64]{};
    GetWindowTextW(Popup(), title, 64);
    EXPECT_NE(title[0], L'\0') << "the popup carries the guide's title";
}

TEST_F(GuideControllerFixture, NextStepsThroughAndClosesOnTheLastStep) {
    if (!Show()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    for (int step = 1; step <= 3; ++step) {
        const std::uint64_t generation = frame.BuildGeneration();
        Command(kGuideCommandNext, generation);
        EXPECT_EQ(frame.Step(), step);
        EXPECT_GT(frame.BuildGeneration(), generation) << "each step is a new build";
    }
    RECT before{};
    GetWindowRect(Popup(), &before);
    Command(kGuideCommandNext, frame.BuildGeneration());
    EXPECT_FALSE(IsOpen()) << "next on the last step closes the guide";
    EXPECT_EQ(frame.Step(), 0) << "a later show starts over";
}

TEST_F(GuideControllerFixture, ACommandOfAnEarlierBuildDoesNothing) {
    if (!Show()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const std::uint64_t old = frame.BuildGeneration();
    Command(2, old);
    ASSERT_EQ(frame.Step(), 2) << "a dot jumps to its step";
    Command(0, old);
    Command(kGuideCommandClose, old);
    EXPECT_EQ(frame.Step(), 2);
    EXPECT_TRUE(IsOpen());
    frame.OnRebuild();
    EXPECT_EQ(frame.Step(), 2) << "a refresh rebuilds the same step";
    EXPECT_TRUE(IsWindowVisible(Popup()));
}

TEST_F(GuideControllerFixture, TheCardButtonsAnswerThroughThePumpAndNothingActsOnAClosedGuide) {
    if (!Show()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const std::uint64_t generation = frame.BuildGeneration();
    // A tap on Next answers from the render thread in the program; the step runs later, from the message loop.
    ASSERT_NE(frame.Content().next, nullptr);
    frame.Content().next->interaction().onTap();
    EXPECT_EQ(frame.Step(), 0);
    ASSERT_TRUE(PumpUntil([this] { return frame.Step() == 1; }, 3000));
    EXPECT_GT(frame.BuildGeneration(), generation);

    const std::uint64_t last = frame.BuildGeneration();
    frame.Close();
    ASSERT_FALSE(IsOpen());
    frame.OnCommand(2, last);
    frame.OnRebuild();
    frame.OnDrag(last);
    EXPECT_FALSE(IsOpen()) << "no command, rebuild or drag brings a closed guide back";
    EXPECT_EQ(frame.Step(), 0);
    EXPECT_EQ(frame.Popup().Window(), nullptr);
    EXPECT_EQ(frame.Content().next, nullptr);
}

TEST_F(GuideControllerFixture, EscapeClosesTheGuideFromAnyStep) {
    for (std::uintptr_t step = 0; step < kGuideStepCount; ++step) {
        if (!Show()) {
            GTEST_SKIP() << "no toolkit popup here";
        }
        Command(step, frame.BuildGeneration());
        ASSERT_EQ(frame.Step(), static_cast<int>(step));
        // The build gives the surface the focus on the render thread; Escape then reaches its handler.
        SetForegroundWindow(Popup());
        const auto pressEscape = [this] {
            PostMessageW(Popup(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            PostMessageW(Popup(), WM_KEYUP, VK_ESCAPE, 0xC0010001);
            return PumpUntil([this] { return !IsOpen(); }, 300);
        };
        bool closed = false;
        for (int attempt = 0; attempt < 10 && !closed; ++attempt) {
            closed = pressEscape();
        }
        EXPECT_TRUE(closed) << "step " << step;
    }
}

TEST_F(GuideControllerFixture, AThemeChangeRebuildsTheOpenGuideOnItsTimer) {
    config.Set("", {{"general", {{"theme", "light"}}}});
    if (!Show()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    ASSERT_FALSE(frame.Dark());
    Command(2, frame.BuildGeneration());
    const std::uint64_t generation = frame.BuildGeneration();
    config.Set("", {{"general", {{"theme", "dark"}}}});
    ASSERT_TRUE(PumpUntil([&] { return frame.Dark(); }, 3000)) << "the 500 ms check sees the dark theme";
    EXPECT_GT(frame.BuildGeneration(), generation);
    EXPECT_EQ(frame.Step(), 2) << "the rebuild keeps the step";
    EXPECT_TRUE(IsWindowVisible(Popup()));
}

TEST_F(GuideControllerFixture, WmCloseDestroysTheFrameAndAShowStartsAgain) {
    if (!Show()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    Command(1, frame.BuildGeneration());
    SendMessageW(frame.Window().Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(frame.Popup().Window(), nullptr);
    ASSERT_TRUE(Show());
    EXPECT_EQ(frame.Step(), 0);
}

}  // namespace
}  // namespace quorv
