#include "overlays/popup/lumo_popup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/frames/window_impl_win.h"
#include "app/runtime/window_role_win.h"
#include "app/util/startup_log_capture.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/platform/win32_window.h"
#include "overlays/close_counting_window_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/lumo_popup_test_api.h"
#include "overlays/popup/toolkit_application.h"

namespace quorv {
namespace {

struct PopupFixture : ::testing::Test {
    ToolkitApplication toolkit;  // makes the holders' windows
    CloseCountingWindow owner;
    LumoPopup popup{toolkit};

    void SetUp() override {
        ASSERT_NE(owner.Create(nullptr), nullptr);
        try {
            popup.Create(owner.Handle(), WindowRole::GestureOverlay, true, 60);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no toolkit popup here: " << e.what();
        }
    }
    void TearDown() override {
        popup.Destroy();
        owner.DestroyWindow();
        PumpMessages();
    }
};

TEST_F(PopupFixture, ASecondCreateReplacesTheFirstAndTagsTheOwner) {
    HWND first = static_cast<HWND>(popup.NativeWindow());
    ASSERT_NE(first, nullptr);
    testing_support::StartupLogCapture log;
    popup.Create(owner.Handle(), WindowRole::GestureOverlay, true, 60);
    HWND second = static_cast<HWND>(popup.NativeWindow());
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetWindowRole(second), WindowRole::GestureOverlay);
    EXPECT_EQ(GetWindowRole(owner.Handle()), WindowRole::GestureOverlay);
    EXPECT_EQ(GetWindow(second, GW_OWNER), owner.Handle());
    const LONG_PTR exStyle = GetWindowLongPtrW(second, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
    EXPECT_TRUE(exStyle & WS_EX_TRANSPARENT);
    EXPECT_TRUE(PopupPresenterAccepted(popup.Presenter()));
    const std::string line = popup.Presenter() == PopupPresenter::Gpu ? "[LumoPopup] GPU rendering enabled hwnd="
                                                                      : "[LumoPopup] layered rendering enabled hwnd=";
    EXPECT_TRUE(log.Contains(line));
}

TEST_F(PopupFixture, CloseRequestsGoToTheOwnerAndThePopupSurvives) {
    HWND window = static_cast<HWND>(popup.NativeWindow());
    SendMessageW(window, WM_CLOSE, 0, 0);
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4
    PumpMessages();
    EXPECT_EQ(owner.closes, 2);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_NE(popup.Window(), nullptr);
}

TEST_F(PopupFixture, TrimHidesAndStopsRenderingAndDestroyEmpties) {
    lumo::Win32Window* window = popup.Window();
    window->setBoundsAndRoot(10, 10, 120, 80, lumo::Container::create());
    window->show();
    EXPECT_TRUE(window->isRenderThreadRunning());
    popup.TrimIdleResources();
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(window->nativeHandle())));
    EXPECT_FALSE(window->isRenderThreadRunning());
    EXPECT_EQ(popup.Window(), window) << "the window stays";
    popup.Destroy();
    EXPECT_EQ(popup.Window(), nullptr);
    popup.Destroy();
    popup.TrimIdleResources();  // both do nothing on an empty holder
}

TEST_F(PopupFixture, APresenterForcedOnOneHolderLeavesTheOthersAlone) {
    LumoPopup refused{toolkit};
    LumoPopupTestApi::ForcePresenter(refused, PopupPresenter::Software);
    EXPECT_THROW(refused.Create(owner.Handle(), WindowRole::Tips, true, 0), std::runtime_error);
    EXPECT_EQ(refused.Window(), nullptr);
    EXPECT_NO_THROW(popup.Create(owner.Handle(), WindowRole::GestureOverlay, true, 60));
    EXPECT_NE(popup.Window(), nullptr);
    EXPECT_TRUE(PopupPresenterAccepted(popup.Presenter())) << "the other holder keeps its real presenter";
}

TEST(LumoPopup, APlainSoftwareSurfaceIsRefused) {
    CloseCountingWindow owner;
    ASSERT_NE(owner.Create(nullptr), nullptr);
    ToolkitApplication toolkit;
    LumoPopup popup{toolkit};
    testing_support::StartupLogCapture log;
    LumoPopupTestApi::ForcePresenter(popup, PopupPresenter::Software);
    try {
        popup.Create(owner.Handle(), WindowRole::Tips, true, 0);
        ADD_FAILURE() << "a software surface was accepted";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        if (text != "LUMO popup requires GPU rendering") {
            owner.DestroyWindow();
            GTEST_SKIP() << "no toolkit window here: " << text;
        }
        EXPECT_TRUE(log.Contains("[LumoPopup] GPU surface required; refusing software rendering"));
    }
    EXPECT_EQ(popup.Window(), nullptr);
    EXPECT_EQ(GetWindowRole(owner.Handle()), WindowRole::None) << "the owner is not tagged";
    owner.DestroyWindow();
    PumpMessages();
}

TEST(LumoPopup, AnOverlayStartsAtItsBoundsAndKeepsThemOnAMonitorOfAnotherDpi) {
    CloseCountingWindow owner;
    ASSERT_NE(owner.Create(nullptr), nullptr);
    ToolkitApplication toolkit;
    LumoPopup popup{toolkit};
    const LumoPopup::Bounds screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                   GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1};
    try {
        popup.Create(owner.Handle(), WindowRole::Screenshot, false, 0, screen);
    } catch (const std::exception& e) {
        owner.DestroyWindow();
        GTEST_SKIP() << "no toolkit popup here: " << e.what();
    }
    HWND window = static_cast<HWND>(popup.NativeWindow());
    const auto expectOnTheScreen = [&](const char* when) {
        RECT bounds{};
        ASSERT_TRUE(GetWindowRect(window, &bounds));
        EXPECT_EQ(bounds.left, screen.left) << when;
        EXPECT_EQ(bounds.top, screen.top) << when;
        EXPECT_EQ(bounds.right - bounds.left, screen.width) << when;
        EXPECT_EQ(bounds.bottom - bounds.top, screen.height) << when;
    };
    expectOnTheScreen("created");
    popup.Window()->setBoundsAndRoot(screen.left, screen.top, screen.width, screen.height, lumo::Container::create());
    for (const UINT dpi : {144u, 192u, 96u}) {
        SIZE scaled{0, 0};
        EXPECT_NE(SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&scaled)), 0) << dpi;
        EXPECT_EQ(scaled.cx, screen.width) << dpi;
        EXPECT_EQ(scaled.cy, screen.height) << dpi;
        RECT suggested{screen.left, screen.top, screen.left + static_cast<LONG>(screen.width * dpi / 96),
                       screen.top + static_cast<LONG>(screen.height * dpi / 96)};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        expectOnTheScreen("after a DPI change");
        EXPECT_FLOAT_EQ(popup.Window()->scaleFactor(), dpi / 96.0f);
    }
    popup.Destroy();
    owner.DestroyWindow();
    PumpMessages();
}

TEST(LumoPopup, EmptyHolderOperationsDoNothing) {
    ToolkitApplication toolkit;
    LumoPopup popup{toolkit};
    popup.TrimIdleResources();
    popup.Destroy();
    EXPECT_EQ(popup.Window(), nullptr);
    EXPECT_EQ(popup.NativeWindow(), nullptr);
}

}  // namespace
}  // namespace quorv
