#include <windows.h>

#include <GL/gl.h>

#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "gpu_test_support.h"
#include "lumo/core/canvas.h"
#include "lumo/platform/composition_backend_win.h"
#include "lumo/platform/layered_surface.h"
#include "lumo/platform/opengl_surface.h"
#include "lumo/platform/recovering_surface.h"
#include "lumo/platform/window_surface.h"

namespace lumo {
namespace {

HWND makeWindow(int w, int h, DWORD exStyle = 0) {
    static const wchar_t* kClass = L"LumoGpuSurfaceTest";
    static bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExW(exStyle, kClass, L"surface", WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Red over the top half, blue over the bottom half.
bool drawHalves(Surface& surface) {
    if (!surface.beginFrame())
        return false;
    Canvas& canvas = *surface.canvas();
    const float w = static_cast<float>(surface.width());
    const float h = static_cast<float>(surface.height());
    canvas.beginFrame(surface.width(), surface.height(), 1.0f);
    canvas.clear(Color{0, 0, 0, 0});
    Paint red;
    red.color = {1, 0, 0, 1};
    red.antiAlias = false;
    canvas.drawRect({0, 0, w, h / 2}, red);
    Paint blue;
    blue.color = {0, 0, 1, 1};
    blue.antiAlias = false;
    canvas.drawRect({0, h / 2, w, h}, blue);
    return surface.present();
}

class OpenGLSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = makeWindow(40, 30);
        if (!hwnd)
            GTEST_SKIP() << "no window system (run under a display)";
        surface = std::make_unique<OpenGLSurface>(hwnd, 40, 30);
        if (!surface->ready())
            GTEST_SKIP() << "no usable OpenGL here";
    }
    void TearDown() override {
        surface.reset();
        if (hwnd)
            DestroyWindow(hwnd);
    }
    HWND hwnd = nullptr;
    std::unique_ptr<OpenGLSurface> surface;
};

TEST_F(OpenGLSurfaceTest, FramesShowAndSnapshotsReadTopRowFirst) {
    EXPECT_TRUE(surface->capabilities().gpu);
    EXPECT_FALSE(surface->supportsPartialRedraw());
    EXPECT_FALSE(surface->hasPresenter()) << "a window with a redirection bitmap swaps buffers itself";
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "construction leaves no context current";
    EXPECT_TRUE(surface->snapshot().empty()) << "nothing presented yet";
    ASSERT_TRUE(drawHalves(*surface));
    const SurfaceSnapshot shot = surface->snapshot();
    ASSERT_EQ(shot.width, 40);
    ASSERT_EQ(shot.height, 30);
    EXPECT_EQ(shot.pixels.front(), 0xFFFF0000u) << "the first row is the top of the window";
    EXPECT_EQ(shot.pixels.back(), 0xFF0000FFu);
    EXPECT_TRUE(surface->endFrame());
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(OpenGLSurfaceTest, ResizeAndTrimRebuildTheTargetAtTheRealSize) {
    ASSERT_TRUE(drawHalves(*surface));
    surface->resize(0, 20);
    EXPECT_EQ(surface->width(), 1);
    surface->resize(24, 20);
    ASSERT_TRUE(drawHalves(*surface));
    EXPECT_EQ(surface->snapshot().width, 24);
    EXPECT_TRUE(surface->trimResources());
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(surface->width(), 24) << "trimming keeps the window's size";
    ASSERT_TRUE(drawHalves(*surface));
    const SurfaceSnapshot shot = surface->snapshot();
    EXPECT_EQ(shot.width, 24);
    EXPECT_EQ(shot.height, 20);
    EXPECT_EQ(shot.pixels.front(), 0xFFFF0000u);
}

TEST_F(OpenGLSurfaceTest, AnotherThreadTakesTheContextAfterEndFrame) {
    ASSERT_TRUE(drawHalves(*surface));
    ASSERT_TRUE(surface->endFrame());
    bool drawn = false;
    std::thread other([&] {
        drawn = drawHalves(*surface);
        surface->endFrame();
    });
    other.join();
    EXPECT_TRUE(drawn);
}

TEST(GpuWindowSurfaceTest, OrdinaryWindowsGetARecoveringOpenGLSurfaceWhenOpenGLWorks) {
    HWND hwnd = makeWindow(32, 24);
    if (!hwnd)
        GTEST_SKIP() << "no window system (run under a display)";
    auto surface = Surface::createForWindow(hwnd, 32, 24);
    ASSERT_NE(surface, nullptr);
    if (auto* recovering = dynamic_cast<RecoveringSurface*>(surface.get())) {
        EXPECT_NE(dynamic_cast<OpenGLSurface*>(recovering->inner()), nullptr);
        EXPECT_TRUE(surface->capabilities().gpu);
        EXPECT_TRUE(drawHalves(*surface));
        EXPECT_EQ(surface->snapshot().pixels.front(), 0xFFFF0000u);
        surface->endFrame();
    } else {
        EXPECT_FALSE(surface->capabilities().gpu) << "without OpenGL the window draws in software";
    }
    surface.reset();
    DestroyWindow(hwnd);
}

TEST(GpuWindowSurfaceTest, CompositionOnlyWindowsAreNeverBlank) {
    HWND hwnd = makeWindow(32, 24, WS_EX_NOREDIRECTIONBITMAP | WS_EX_TOOLWINDOW);
    if (!hwnd)
        GTEST_SKIP() << "no window system (run under a display)";
    auto surface = createWindowSurface(hwnd, 32, 24);
    ASSERT_NE(surface, nullptr);
    auto* recovering = dynamic_cast<RecoveringSurface*>(surface.get());
    ASSERT_NE(recovering, nullptr);
    if (compositionPresenterAvailable()) {
        EXPECT_NE(dynamic_cast<OpenGLSurface*>(recovering->inner()), nullptr);
    } else {
        EXPECT_NE(dynamic_cast<LayeredSurface*>(recovering->inner()), nullptr);
        EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_EQ(GetPixelFormat(GetDC(hwnd)), 0) << "the window was never given an OpenGL pixel format";
    }
    EXPECT_TRUE(drawHalves(*surface));
    const SurfaceSnapshot shot = surface->snapshot();
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.pixels.front(), 0xFFFF0000u);
    surface->endFrame();
    surface.reset();
    DestroyWindow(hwnd);
}

TEST(LayeredPresenterTest, PresentsOverConstantLayeredAttributesAndAfterTheStyleWasDropped) {
    HWND hwnd = makeWindow(16, 16, WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    if (!hwnd)
        GTEST_SKIP() << "no window system (run under a display)";
    ASSERT_TRUE(SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA));  // as a click-through window starts
    LayeredSurface surface(createLayeredPresenter(hwnd), 16, 16);
    ASSERT_TRUE(surface.ready());
    EXPECT_TRUE(drawHalves(surface));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) << "click-through stays";
    // Switching click-through off drops the layered style; the next frame restores it.
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
    EXPECT_TRUE(drawHalves(surface));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(surface.failedPresents(), 0u);
    DestroyWindow(hwnd);
    EXPECT_FALSE(surface.beginFrame());
}

TEST(LayeredPresenterTest, TheRenderThreadAsksTheOwnerInsteadOfWaitingForIt) {
    HWND hwnd = makeWindow(16, 16, WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED);
    if (!hwnd)
        GTEST_SKIP() << "no window system (run under a display)";
    LayeredSurface surface(createLayeredPresenter(hwnd), 16, 16);
    ASSERT_TRUE(surface.ready());
    // Constant attributes set later (click-through switched on) rule out per-pixel updates. This thread
    // owns the window and pumps nothing while the other thread presents: a style change made there would
    // wait for us forever.
    ASSERT_TRUE(SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA));
    bool firstShown = true;
    std::thread([&] { firstShown = drawHalves(surface); }).join();
    EXPECT_FALSE(firstShown);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, hwnd, kRestoreLayeredStyleMessage, kRestoreLayeredStyleMessage, PM_REMOVE));
    restoreLayeredStyle(hwnd);  // what the toolkit window does with the message
    bool secondShown = false;
    std::thread([&] { secondShown = drawHalves(surface); }).join();
    EXPECT_TRUE(secondShown);
    DestroyWindow(hwnd);
}

// A frame drawn before its window was resized (maximised, restored) must not put the old size back.
TEST(LayeredPresenterTest, AFrameOfAnotherSizeLeavesTheWindowAsItIsUntilTheMismatchLasts) {
    HWND hwnd = makeWindow(16, 16, WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED);
    if (!hwnd)
        GTEST_SKIP() << "no window system (run under a display)";
    auto windowSize = [hwnd] {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return std::pair<LONG, LONG>(r.right - r.left, r.bottom - r.top);
    };
    LayeredSurface surface(createLayeredPresenter(hwnd), 16, 16);
    ASSERT_TRUE(surface.ready());
    ASSERT_TRUE(drawHalves(surface));
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 48, 32, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_FALSE(drawHalves(surface)) << "a 16 x 16 frame on a 48 x 32 window";
    EXPECT_EQ(windowSize(), (std::pair<LONG, LONG>(48, 32)));
    EXPECT_EQ(surface.staleFrames(), 1u);
    EXPECT_EQ(surface.failedPresents(), 0u);
    surface.resize(48, 32);  // what the window's own resize does
    EXPECT_TRUE(drawHalves(surface));
    EXPECT_EQ(windowSize(), (std::pair<LONG, LONG>(48, 32)));
    EXPECT_EQ(surface.snapshot().width, 48);

    // A size the renderer is never told of is settled by sizing the window to the frame.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    for (int i = 0; i < LayeredFrameSizeGuard::kSettleAfter; ++i)
        ASSERT_FALSE(drawHalves(surface)) << i;
    EXPECT_EQ(windowSize(), (std::pair<LONG, LONG>(20, 20)));
    EXPECT_TRUE(drawHalves(surface));
    EXPECT_EQ(windowSize(), (std::pair<LONG, LONG>(48, 32)));
    EXPECT_EQ(surface.failedPresents(), 0u);
    DestroyWindow(hwnd);
}

TEST(CompositionBackendTest, MissingInteropFailsCreationWithOneLogLine) {
    HWND hwnd = makeWindow(16, 16);
    if (!hwnd)
        GTEST_SKIP() << "no window system (run under a display)";
    HDC dc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    const int format = ChoosePixelFormat(dc, &pfd);
    HGLRC context = format && SetPixelFormat(dc, format, &pfd) ? wglCreateContext(dc) : nullptr;
    if (!context || !wglMakeCurrent(dc, context)) {
        if (context)
            wglDeleteContext(context);
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
        GTEST_SKIP() << "no usable OpenGL here";
    }
    if (compositionEntryPointsAvailable()) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
        GTEST_SKIP() << "this driver offers the interop; its failure path cannot be shown here";
    }
    test::RenderLogCapture log;
    CompositionBackend backend;
    EXPECT_FALSE(createCompositionBackend(backend, hwnd, 16, 16));
    EXPECT_EQ(log.count("[Composition] Driver does not expose WGL/D3D11 interop"), 1);
    EXPECT_EQ(backend.device, nullptr) << "nothing is built before the entry points are known";
    destroyCompositionBackend(backend);  // safe on a backend that was never built
    EXPECT_TRUE(checkCompositionResult(S_OK, "Present"));
    EXPECT_FALSE(checkCompositionResult(E_FAIL, "Present"));
    EXPECT_EQ(log.count("[Composition] Present failed HRESULT=0x80004005"), 1);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace lumo
