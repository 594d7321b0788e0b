#include <windows.h>

#include "lumo/platform/render_log.h"
#include "lumo/platform/software_surface.h"
#include "lumo/platform/window_surface.h"

namespace lumo {

namespace {

bool hasNoRedirectionBitmap(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP) != 0;
}

std::unique_ptr<Surface> makeSoftware(HWND hwnd, int width, int height) {
    auto surface = std::make_unique<SoftwareSurface>(hwnd, width, height, false);
    if (!surface->ready())
        return nullptr;
    return surface;
}

}  // namespace

std::unique_ptr<Surface> createWindowSurface(void* window, int width, int height) {
    HWND hwnd = static_cast<HWND>(window);
    WindowSurfaceChoice choice;
    choice.noRedirectionBitmap = hasNoRedirectionBitmap(hwnd);
    // No GPU surface is available in this build: the software path draws every window.
    choice.software = [hwnd](int w, int h) -> std::unique_ptr<Surface> {
        if (!IsWindow(hwnd) || hasNoRedirectionBitmap(hwnd))
            return nullptr;
        return makeSoftware(hwnd, w, h);
    };
    return chooseWindowSurface(choice, width, height);
}

}  // namespace lumo
