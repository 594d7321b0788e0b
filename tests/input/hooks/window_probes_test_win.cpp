#include "input/hooks/window_probes_win.h"

#include <gtest/gtest.h>

#include "app/runtime/window_role_win.h"
#include "app/util/utils_input.h"
#include "input/hooks/hook_test_support_win.h"
#include "tests/support/made_windows_win.h"

namespace quorv {
namespace {

constexpr wchar_t kProbeWindowClass[] = L"QuorvProbeTestWindow";

HWND MakeWindow(DWORD style, int x, int y, int width, int height, HWND parentOrOwner = nullptr, DWORD exStyle = 0) {
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kProbeWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
    return CreateWindowExW(exStyle, kProbeWindowClass, L"probe", style, x, y, width, height, parentOrOwner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

using test_support::MadeWindows;

TEST(WindowProbesWine, MovableWindows) {
    MadeWindows windows;
    HWND plain = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200));
    HWND child = windows.Add(MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, plain));
    HWND service = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200));
    SetWindowRole(service, WindowRole::GestureOverlay);
    HWND dialog = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 300, 200));
    SetWindowRole(dialog, WindowRole::ExcludeDialog);
    HWND hidden = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW, 40, 40, 300, 200));
    HWND disabled = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED, 40, 40, 300, 200));
    HWND minimized = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200));
    ShowWindow(minimized, SW_MINIMIZE);

    EXPECT_EQ(MovableWindowAt(plain), plain);
    EXPECT_EQ(MovableWindowAt(child), plain);  // the root moves
    EXPECT_EQ(MovableWindowAt(dialog), dialog);
    EXPECT_EQ(MovableWindowAt(service), nullptr);
    EXPECT_EQ(MovableWindowAt(hidden), nullptr);
    EXPECT_EQ(MovableWindowAt(disabled), nullptr);
    EXPECT_EQ(MovableWindowAt(minimized), nullptr);
    EXPECT_EQ(MovableWindowAt(nullptr), nullptr);
}

TEST(WindowProbesWine, TopLevelWindowAtPrefersTheTopmostVisibleOne) {
    MadeWindows windows;
    HWND below = windows.Add(MakeWindow(WS_POPUP | WS_VISIBLE, 200, 200, 300, 300));
    HWND above = windows.Add(MakeWindow(WS_POPUP | WS_VISIBLE, 250, 250, 100, 100, nullptr, WS_EX_TOPMOST));
    ASSERT_TRUE(testing::PumpUntil([&] { return IsWindowVisible(above) != FALSE; }));
    EXPECT_EQ(TopLevelWindowAt(POINT{300, 300}), above);
    EXPECT_EQ(TopLevelWindowAt(POINT{210, 210}), below);
    // An owned window counts where it lies, whatever the hit test says.
    HWND owned = windows.Add(MakeWindow(WS_POPUP | WS_VISIBLE, 450, 450, 40, 40, below));
    EXPECT_EQ(TopLevelWindowAt(POINT{460, 460}), owned);
}

TEST(WindowProbesWine, SnapsToTheWorkAreaOfItsMonitor) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const RECT start{0, 0, 300, 200};
    // No window: no invisible border.
    POINT snapped = SnapToWorkArea(nullptr, start, work.left + 10, work.top + 100);
    EXPECT_EQ(snapped.x, work.left);
    EXPECT_EQ(snapped.y, work.top + 100);
    snapped = SnapToWorkArea(nullptr, start, work.left + 11, work.bottom - 200 - 3);
    EXPECT_EQ(snapped.x, work.left + 11);
    EXPECT_EQ(snapped.y, work.bottom - 200);
}

TEST(WindowProbesWine, OwnProcessIsNeverElevatedAboveItself) {
    MadeWindows windows;
    HWND own = windows.Add(MakeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100));
    EXPECT_NE(GetOwnIntegrityLevel(), 0u);
    EXPECT_EQ(GetProcessIntegrityLevel(GetCurrentProcess()), GetOwnIntegrityLevel());
    EXPECT_EQ(GetProcessIntegrityLevel(nullptr), 0u);
    int reads = 0;  // the own process's level is never read on a worker
    const PostJob readLevels = [&reads](std::function<void()>) {
        ++reads;
        return false;
    };
    EXPECT_FALSE(IsElevatedAboveUs(own, readLevels));
    EXPECT_FALSE(IsElevatedAboveUs(nullptr, readLevels));
    EXPECT_EQ(reads, 0);
}

TEST(WindowProbesWine, OurWindowIsNeitherDesktopNorTaskbar) {
    MadeWindows windows;
    HWND window = windows.Add(MakeWindow(WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr, WS_EX_TOPMOST));
    ASSERT_TRUE(testing::PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
    EXPECT_EQ(DesktopHitAt(POINT{650, 150}), DesktopHit::None);
    EXPECT_FALSE(IsEmptyTaskbarAt(POINT{650, 150}));
    EXPECT_FALSE(IsTaskbarWindow(window));
    EXPECT_FALSE(HasShellViewChild(window));
}

TEST(WindowProbesWine, AltInjectionsCarryTheMarker) {
    testing::KeyboardObserver observer;
    SendAltUp();
    ReplayAltClick(WM_LBUTTONDOWN);
    ASSERT_TRUE(testing::PumpUntil([&] { return observer.SeenCount() >= 3; }));
    const auto seen = observer.Seen();
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& key : seen) {
        EXPECT_EQ(key.vk, static_cast<DWORD>(VK_MENU));
        EXPECT_EQ(key.extraInfo, InjectedInputTag);
    }
    // Alt alone goes down as a system key.
    EXPECT_NE(seen[0].flags & LLKHF_UP, 0u);
    EXPECT_EQ(seen[1].flags & LLKHF_UP, 0u);
    EXPECT_EQ(seen[1].message, static_cast<WPARAM>(WM_SYSKEYDOWN));
    EXPECT_NE(seen[2].flags & LLKHF_UP, 0u);
}

}  // namespace
}  // namespace quorv
