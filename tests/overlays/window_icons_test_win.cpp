// The program's icon on its windows (the settings window, the image editor). Here, among the overlay tests,
// because their executable carries the program's icon resources.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "app/util/utils_window_win.h"
#include "overlays/tray/tray_controller_win.h"

namespace quorv {
namespace {

// Whether the handle still names an icon.
bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return false;
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

// Windows opened and closed one after another, each given the program's icon as it opens: the icons stay
// the same few for the process, whatever the number of opens (each open used to load two more that no one
// destroyed).
TEST(WindowIconsFromResource, OpeningAWindowAgainCostsNoNewIcons) {
    constexpr int kOpens = 6;
    const HANDLE process = GetCurrentProcess();
    std::set<HICON> small;
    std::set<HICON> big;
    DWORD userObjectsAfterFirst = 0;
    DWORD gdiObjectsAfterFirst = 0;
    for (int open = 0; open < kOpens; ++open) {
        HWND window = CreateWindowExW(0, L"STATIC", L"Icon target", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                      nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Utils::SetWindowIconsFromResource(window, kRunningIconResource));
        const auto smallIcon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
        const auto bigIcon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
        EXPECT_TRUE(IconAlive(smallIcon));
        EXPECT_TRUE(IconAlive(bigIcon));
        small.insert(smallIcon);
        big.insert(bigIcon);
        DestroyWindow(window);
        if (open == 0) {
            userObjectsAfterFirst = GetGuiResources(process, GR_USEROBJECTS);
            gdiObjectsAfterFirst = GetGuiResources(process, GR_GDIOBJECTS);
        }
    }
    EXPECT_EQ(small.size(), 1u) << "a new small icon at every open";
    EXPECT_EQ(big.size(), 1u) << "a new big icon at every open";
    ICONINFO smallInfo{};
    ASSERT_TRUE(GetIconInfo(*small.begin(), &smallInfo));
    BITMAP bitmap{};
    GetObjectW(smallInfo.hbmColor != nullptr ? smallInfo.hbmColor : smallInfo.hbmMask, sizeof(bitmap), &bitmap);
    DeleteObject(smallInfo.hbmColor);
    DeleteObject(smallInfo.hbmMask);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON)) << "the small icon keeps the small size";
    // The system's own count, where it keeps one (Wine does not: it answers 0).
    if (userObjectsAfterFirst != 0) {
        EXPECT_LE(GetGuiResources(process, GR_USEROBJECTS), userObjectsAfterFirst + 2);
        EXPECT_LE(GetGuiResources(process, GR_GDIOBJECTS), gdiObjectsAfterFirst + 2);
    }
}

}  // namespace
}  // namespace quorv
