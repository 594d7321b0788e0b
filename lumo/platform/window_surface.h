#pragma once
// Choosing the surface a native window draws into.

#include <functional>
#include <memory>

#include "lumo/platform/surface.h"

namespace lumo {

using SurfaceFactory = std::function<std::unique_ptr<Surface>(int width, int height)>;

struct WindowSurfaceChoice {
    SurfaceFactory gpu;                // null result when the GPU path cannot be made ready
    SurfaceFactory software;           // null result when software rendering cannot be made ready
    bool noRedirectionBitmap = false;  // the window can only be shown through composition
    // For a window without a redirection bitmap: the software-rendered layered window that shows it when the
    // composition presenter cannot be made; null result when the window cannot be layered.
    SurfaceFactory layered;
};

// Which presenter a window ended up with, for logs and tests.
enum class WindowPresenter { None, Gpu, Software, Layered };

// The GPU surface wrapped in a RecoveringSurface when it is ready (for a composition-only window the layered
// presenter replaces it after repeated failures); else, for a window with a redirection bitmap, a bare software
// surface (a warning is logged); else the layered presenter, wrapped so that a failing frame rebuilds it
// (logged once per process); null when nothing can be made. `chosen` receives the presenter picked.
std::unique_ptr<Surface> chooseWindowSurface(const WindowSurfaceChoice& choice, int width, int height,
                                             WindowPresenter* chosen = nullptr);

// The surface for a native window of that client size, or null.
std::unique_ptr<Surface> createWindowSurface(void* window, int width, int height);

// Whether the layered fallback line was logged in this process (it is written once).
bool layeredFallbackAnnounced();

}  // namespace lumo
