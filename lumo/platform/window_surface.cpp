#include "lumo/platform/window_surface.h"

#include "lumo/platform/recovering_surface.h"
#include "lumo/platform/render_log.h"

namespace lumo {

std::unique_ptr<Surface> chooseWindowSurface(const WindowSurfaceChoice& choice, int width, int height) {
    std::unique_ptr<Surface> gpu = choice.gpu ? choice.gpu(width, height) : nullptr;
    if (gpu)
        return std::make_unique<RecoveringSurface>(std::move(gpu), choice.gpu, choice.software);
    if (choice.noRedirectionBitmap)
        return nullptr;
    renderlog::warn("[Render] OpenGL surface failed, falling back to Software rendering");
    std::unique_ptr<Surface> software = choice.software ? choice.software(width, height) : nullptr;
    if (!software) {
        renderlog::error("[Render] All surface creation attempts failed");
        return nullptr;
    }
    return software;
}

}  // namespace lumo
