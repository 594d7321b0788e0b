// The action context read from real windows of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/context/action_context.h"
#include "app/context/window_system.h"

namespace quorv {
namespace {

class TestWindow {
public:
    TestWindow(const wchar_t* className, const wchar_t* title) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass);
        handle = CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, 40, 50, 300, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    ~TestWindow() {
        if (handle != nullptr) {
            DestroyWindow(handle);
        }
    }
    HWND handle = nullptr;
};

std::wstring ModuleFileName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text(path);
    return text.substr(text.find_last_of(L"\\/") + 1);
}

TEST(WindowSystemWin, FromWindowReadsTheLiveWindow) {
    TestWindow window(L"QuorvContextProbe", L"Probe title \u00e9");
    ASSERT_NE(window.handle, nullptr);

    ActionContext context;
    context.FromWindow(window.handle, PlatformWindowSystem());
    EXPECT_EQ(context.window, static_cast<WindowHandle>(window.handle));
    EXPECT_EQ(context.processId, GetCurrentProcessId());
    EXPECT_EQ(context.windowTitle, L"Probe title \u00e9");
    EXPECT_EQ(context.windowClass, L"QuorvContextProbe");
    EXPECT_EQ(_wcsicmp(context.processName.c_str(), ModuleFileName().c_str()), 0) << context.processPath;
    RECT rect{};
    GetWindowRect(window.handle, &rect);
    EXPECT_EQ(context.windowRect, (ScreenRect{rect.left, rect.top, rect.right, rect.bottom}));
}

TEST(WindowSystemWin, EmptyTitleAndClosedWindow) {
    ActionContext context;
    {
        TestWindow window(L"QuorvUntitledProbe", L"");
        ASSERT_NE(window.handle, nullptr);
        context.FromWindow(window.handle, PlatformWindowSystem());
        EXPECT_TRUE(context.windowTitle.empty());
        EXPECT_EQ(context.windowClass, L"QuorvUntitledProbe");
    }
    // The window is gone now: the same handle gives an empty group.
    context.FromWindow(context.window, PlatformWindowSystem());
    EXPECT_EQ(context.window, nullptr);
    EXPECT_EQ(context.processId, 0u);
    EXPECT_TRUE(context.windowClass.empty());
}

TEST(WindowSystemWin, CaptureForegroundUsesTheForegroundWindowAndCursor) {
    ActionContext context;
    context.CaptureForeground(PlatformWindowSystem());
    const HWND foreground = GetForegroundWindow();
    EXPECT_EQ(context.window, IsWindow(foreground) ? static_cast<WindowHandle>(foreground) : nullptr);
    POINT cursor{};
    if (GetCursorPos(&cursor)) {
        EXPECT_EQ(context.pointerEnd, (ScreenPoint{cursor.x, cursor.y}));
    }
}

}  // namespace
}  // namespace quorv
