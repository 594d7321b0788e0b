#include <windows.h>

#include <gtest/gtest.h>

#include "lumo/core/canvas.h"
#include "lumo/platform/software_surface.h"

namespace lumo {
namespace {

HWND makeSoftwareTestWindow(int w, int h) {
    static const wchar_t* kClass = L"LumoSoftwareSurfaceTest";
    static bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExW(0, kClass, L"surface", WS_POPUP, 0, 0, w, h, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

TEST(SoftwareSurfaceWindowTest, PresentsIntoALiveWindowAndStopsWhenItIsGone) {
    HWND hwnd = makeSoftwareTestWindow(32, 24);
    if (!hwnd)
        GTEST_SKIP() << "no window system (run under a display)";
    SoftwareSurface surface(hwnd, 32, 24, false);
    ASSERT_TRUE(surface.ready());
    EXPECT_FALSE(surface.offscreen());
    ASSERT_TRUE(surface.beginFrame());
    Canvas& canvas = *surface.canvas();
    canvas.beginFrame(32, 24, 1.0f);
    Paint red;
    red.color = {1, 0, 0, 1};
    canvas.drawRect({0, 0, 32, 24}, red);
    EXPECT_TRUE(surface.present());
    EXPECT_EQ(surface.snapshot().pixels.at(0), 0xFFFF0000u);

    DestroyWindow(hwnd);
    EXPECT_FALSE(surface.beginFrame());
    EXPECT_FALSE(surface.present());
}

}  // namespace
}  // namespace lumo
