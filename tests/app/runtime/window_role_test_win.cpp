#include "app/runtime/window_role_win.h"

#include <gtest/gtest.h>

#include <vector>
#include "tests/support/made_windows_win.h"

namespace quorv {
namespace {

constexpr wchar_t kRoleWindowClass[] = L"QuorvRoleTestWindow";

HWND MakeWindow(DWORD style, int x, int y, int width, int height, HWND parent = nullptr) {
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kRoleWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
    return CreateWindowExW(0, kRoleWindowClass, L"role", style, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

using test_support::MadeWindows;

TEST(WindowRoleWine, RoleOfAChildComesFromItsRoot) {
    MadeWindows windows;
    HWND top = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW, 50, 50, 300, 200));
    HWND child = windows.Add(MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top));
    EXPECT_EQ(GetWindowRole(child), WindowRole::None);
    ASSERT_TRUE(SetWindowRole(top, WindowRole::Pin));
    EXPECT_EQ(GetWindowRole(top), WindowRole::Pin);
    EXPECT_EQ(GetWindowRole(child), WindowRole::Pin);
    ASSERT_TRUE(SetWindowRole(child, WindowRole::Settings));
    EXPECT_EQ(GetWindowRole(child), WindowRole::Settings);  // its own wins
    EXPECT_EQ(GetWindowRole(nullptr), WindowRole::None);
}

TEST(WindowRoleWine, WindowsOfOtherProcessesHaveNoRole) {
    HWND desktop = GetDesktopWindow();
    DWORD pid = 0;
    GetWindowThreadProcessId(desktop, &pid);
    ASSERT_NE(pid, GetCurrentProcessId());
    EXPECT_FALSE(SetWindowRole(desktop, WindowRole::Service));
    SetPropW(desktop, kWindowRoleProperty, reinterpret_cast<HANDLE>(INT_PTR{3}));  // refused or not: never read
    EXPECT_EQ(GetWindowRole(desktop), WindowRole::None);
}

}  // namespace
}  // namespace quorv
