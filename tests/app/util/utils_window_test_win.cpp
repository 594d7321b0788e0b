#include "app/util/utils_window_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "base/monitor_work_area_win.h"
#include "utils_test_window_win.h"

namespace quorv::Utils {
namespace {

using testing::PumpMessages;
using testing::TestWindow;

RECT PrimaryMonitor() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

// What the system says about the screens, for a placement that went wrong: the monitors, the work area
// of the cursor's monitor and of the primary one, and the cursor.
std::string ScreenReport() {
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const RECT cursorArea = GetCursorWorkArea();
    const RECT monitor = PrimaryMonitor();
    POINT cursor{};
    GetCursorPos(&cursor);
    char text[256];
    std::snprintf(
        text, sizeof(text),
        "monitors %d, primary %ld,%ld-%ld,%ld, work area %ld,%ld-%ld,%ld, cursor's work area %ld,%ld-%ld,%ld, "
        "cursor %ld,%ld",
        GetSystemMetrics(SM_CMONITORS), monitor.left, monitor.top, monitor.right, monitor.bottom, workArea.left,
        workArea.top, workArea.right, workArea.bottom, cursorArea.left, cursorArea.top, cursorArea.right,
        cursorArea.bottom, cursor.x, cursor.y);
    return text;
}

// The area windows are placed in on the monitor a window is on: its work area, or the whole monitor while
// a Wine desktop reports a work area with no room (seen as 0,800-1280,800 when its task bar is being placed).
RECT ExpectedPlacementArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return base::UsableWorkArea(info);
}

TEST(UtilsIsFullscreenWindowWin, AWindowCoveringItsMonitor) {
    RECT monitor = PrimaryMonitor();
    TestWindow covering(L"QuorvUtilsTest", L"covering", monitor);
    EXPECT_TRUE(IsFullscreenWindow(covering.handle()));

    // A borderless game a pixel larger than its monitor on every side.
    RECT larger = monitor;
    InflateRect(&larger, 1, 1);
    TestWindow borderless(L"QuorvUtilsTest", L"borderless", larger);
    EXPECT_TRUE(IsFullscreenWindow(borderless.handle()));

    RECT smaller = monitor;
    smaller.right -= 1;
    TestWindow almost(L"QuorvUtilsTest", L"almost", smaller);
    EXPECT_FALSE(IsFullscreenWindow(almost.handle()));

    TestWindow protectedWindow(L"shell_traywnd", L"protected", monitor);
    EXPECT_FALSE(IsFullscreenWindow(protectedWindow.handle()));

    EXPECT_FALSE(IsFullscreenWindow(nullptr));
    HWND gone = CreateWindowExW(0, L"QuorvUtilsTest", L"gone", WS_POPUP, monitor.left, monitor.top,
                                monitor.right - monitor.left, monitor.bottom - monitor.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(IsFullscreenWindow(gone));
}

TEST(UtilsIsProtectedWindowClassWin, ComparesClassNamesWithoutRegardToCase) {
    TestWindow desktopLike(L"PROGMAN", L"", RECT{0, 0, 10, 10});
    TestWindow ordinary(L"QuorvUtilsTest", L"", RECT{0, 0, 10, 10});
    EXPECT_TRUE(IsProtectedWindowClass(desktopLike.handle()));
    EXPECT_FALSE(IsProtectedWindowClass(ordinary.handle()));
    EXPECT_FALSE(IsProtectedWindowClass(nullptr));
}

TEST(UtilsCloseSimilarWindowsWin, ClosesVisibleTopLevelWindowsOfTheSameClassAndProcess) {
    TestWindow first(L"QuorvSimilar", L"1", RECT{0, 0, 50, 50});
    TestWindow second(L"QuorvSimilar", L"2", RECT{60, 0, 110, 50});
    TestWindow third(L"QuorvSimilar", L"3", RECT{120, 0, 170, 50});
    TestWindow hidden(L"QuorvSimilar", L"hidden", RECT{0, 0, 50, 50}, false);
    TestWindow child(L"QuorvSimilar", L"child", RECT{0, 0, 10, 10}, true, first.handle());
    TestWindow otherClass(L"QuorvDifferent", L"other", RECT{0, 0, 50, 50});

    CloseSimilarWindows(second.handle());
    PumpMessages();

    EXPECT_EQ(first.closeCommands(), 1);
    EXPECT_EQ(second.closeCommands(), 1);
    EXPECT_EQ(third.closeCommands(), 1);
    EXPECT_EQ(hidden.closeCommands(), 0);
    EXPECT_EQ(child.closeCommands(), 0);
    EXPECT_EQ(otherClass.closeCommands(), 0);
}

TEST(UtilsCloseSimilarWindowsWin, LeavesProtectedWindowsAndBadHandlesAlone) {
    TestWindow tray(L"Shell_TrayWnd", L"", RECT{0, 0, 50, 50});
    CloseSimilarWindows(tray.handle());
    CloseSimilarWindows(nullptr);
    PumpMessages();
    EXPECT_EQ(tray.closeCommands(), 0);
}

TEST(UtilsProcessImageNameWin, NamesThisProgramsExecutable) {
    TestWindow window(L"QuorvUtilsTest", L"", RECT{0, 0, 10, 10});
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring expected = std::wcsrchr(path, L'\\') + 1;
    EXPECT_EQ(_wcsicmp(GetProcessImageName(window.handle()).c_str(), expected.c_str()), 0);
    EXPECT_EQ(GetProcessImageName(nullptr), L"");
}

TEST(UtilsCenterOnCursorMonitorWin, MovesTheWindowToTheWorkAreasCentreKeepingItsSize) {
    RECT monitor = PrimaryMonitor();
    SetCursorPos(monitor.left + 5, monitor.top + 5);
    TestWindow window(L"QuorvUtilsTest", L"", RECT{3, 4, 403, 304});
    CenterOnCursorMonitor(window.handle());

    const RECT area = ExpectedPlacementArea(window.handle());
    const RECT reported = GetCursorWorkArea();
    EXPECT_EQ(reported.left, area.left);
    EXPECT_EQ(reported.top, area.top);
    EXPECT_EQ(reported.right, area.right);
    EXPECT_EQ(reported.bottom, area.bottom) << ScreenReport();
    RECT placed{};
    ASSERT_TRUE(GetWindowRect(window.handle(), &placed));
    EXPECT_EQ(placed.right - placed.left, 400);
    EXPECT_EQ(placed.bottom - placed.top, 300);
    EXPECT_EQ(placed.left, area.left + (area.right - area.left - 400) / 2);
    EXPECT_EQ(placed.top, area.top + (area.bottom - area.top - 300) / 2) << ScreenReport();
    CenterOnCursorMonitor(nullptr);  // nothing happens
}

TEST(UtilsWindowDpiWin, NeverZeroAndTheScreensForNoWindow) {
    HDC screen = GetDC(nullptr);
    const UINT screenDpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetWindowDpi(nullptr), screenDpi);
    TestWindow window(L"QuorvUtilsTest", L"", RECT{0, 0, 10, 10});
    EXPECT_GT(GetWindowDpi(window.handle()), 0u);

    RECT withFrame{0, 0, 100, 100};
    AdjustWindowRectForDpi(&withFrame, WS_OVERLAPPEDWINDOW, 0, 96);
    EXPECT_LT(withFrame.left, 0);
    EXPECT_GT(withFrame.bottom, 100);
}

// A window that draws its own frame: all of it is client area, and maximised it fills the work area.
LRESULT CALLBACK SelfFramedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCALCSIZE && wParam != 0)
        return 0;
    if (message == WM_GETMINMAXINFO) {
        MaximizeToWorkArea(window, reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(UtilsSelfFramedWindowWin, GetsTheSystemFrameStylesAndMaximisesToTheWorkAreaAndBack) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = SelfFramedWindowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"QuorvUtilsSelfFramed";
    RegisterClassW(&cls);
    const RECT monitor = PrimaryMonitor();
    HWND window = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP | WS_VISIBLE, monitor.left + 40, monitor.top + 50,
                                  300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    AddSystemFrameStyles(window);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
              WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 300) << "the frame stays the window's own";
    EXPECT_EQ(client.bottom, 200);

    const RECT work = ExpectedPlacementArea(window);
    ToggleMaximized(window);
    PumpMessages();
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(placed.left, work.left);
    EXPECT_EQ(placed.top, work.top);
    EXPECT_EQ(placed.right, work.right);
    EXPECT_EQ(placed.bottom, work.bottom) << ScreenReport();
    ToggleMaximized(window);
    PumpMessages();
    GetWindowRect(window, &placed);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(placed.left, monitor.left + 40);
    EXPECT_EQ(placed.right - placed.left, 300);
    EXPECT_EQ(placed.bottom - placed.top, 200);
    DestroyWindow(window);
    MaximizeToWorkArea(nullptr, nullptr);  // nothing happens
}

}  // namespace
}  // namespace quorv::Utils
