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
};

// The GPU surface wrapped in a RecoveringSurface when it is ready; else, for a window with a redirection
// bitmap, a bare software surface (a warning is logged); null when nothing can be made.
std::unique_ptr<Surface> chooseWindowSurface(const WindowSurfaceChoice& choice, int width, int height);

// The surface for a native window of that client size, or null.
std::unique_ptr<Surface> createWindowSurface(void* window, int width, int height);

}  // namespace lumo
