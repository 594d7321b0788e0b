#include <windows.h>

#include "lumo/platform/layered_surface.h"
#include "lumo/platform/opengl_surface.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/software_surface.h"
#include "lumo/platform/window_surface.h"

namespace lumo {

namespace {

bool usesNoRedirectionBitmap(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP) != 0;
}

std::unique_ptr<Surface> makeSoftware(HWND hwnd, int width, int height) {
    auto surface = std::make_unique<SoftwareSurface>(hwnd, width, height, false);
    if (!surface->ready())
        return nullptr;
    return surface;
}

std::unique_ptr<Surface> makeOpenGL(HWND hwnd, int width, int height) {
    if (!IsWindow(hwnd))
        return nullptr;
    auto surface = std::make_unique<OpenGLSurface>(hwnd, width, height);
    if (!surface->ready())
        return nullptr;
    return surface;
}

std::unique_ptr<Surface> makeLayered(HWND hwnd, int width, int height) {
    auto presenter = createLayeredPresenter(hwnd);
    if (!presenter)
        return nullptr;
    auto surface = std::make_unique<LayeredSurface>(std::move(presenter), width, height);
    if (!surface->ready())
        return nullptr;
    return surface;
}

}  // namespace

std::unique_ptr<Surface> createWindowSurface(void* window, int width, int height) {
    HWND hwnd = static_cast<HWND>(window);
    WindowSurfaceChoice choice;
    choice.noRedirectionBitmap = usesNoRedirectionBitmap(hwnd);
    // A composition-only window takes the OpenGL path only where the composition presenter can work: a window
    // that once had an OpenGL pixel format cannot be shown as a layered window reliably.
    if (!choice.noRedirectionBitmap || compositionPresenterAvailable())
        choice.gpu = [hwnd](int w, int h) { return makeOpenGL(hwnd, w, h); };
    choice.software = [hwnd](int w, int h) -> std::unique_ptr<Surface> {
        if (!IsWindow(hwnd) || usesNoRedirectionBitmap(hwnd))
            return nullptr;
        return makeSoftware(hwnd, w, h);
    };
    if (choice.noRedirectionBitmap)
        choice.layered = [hwnd](int w, int h) -> std::unique_ptr<Surface> {
            if (!IsWindow(hwnd))
                return nullptr;
            return makeLayered(hwnd, w, h);
        };
    return chooseWindowSurface(choice, width, height);
}

std::unique_ptr<Surface> Surface::createForWindow(void* window, int width, int height) {
    return createWindowSurface(window, width, height);
}

}  // namespace lumo
