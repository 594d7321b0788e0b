#include "lumo/platform/window_surface.h"

#include <atomic>

#include "lumo/platform/recovering_surface.h"
#include "lumo/platform/render_log.h"

namespace lumo {
namespace {

std::atomic<bool> layeredAnnounced{false};

// The factory that replaces a failed GPU surface, announcing the switch each time it is asked.
SurfaceFactory replacementFactory(const SurfaceFactory& factory) {
    if (!factory)
        return nullptr;
    return [factory](int width, int height) {
        renderlog::warn("[Render] Replacing failed GPU backend with software rendering");
        return factory(width, height);
    };
}

}  // namespace

bool layeredFallbackAnnounced() {
    return layeredAnnounced.load();
}

std::unique_ptr<Surface> chooseWindowSurface(const WindowSurfaceChoice& choice, int width, int height,
                                             WindowPresenter* chosen) {
    if (chosen)
        *chosen = WindowPresenter::None;
    std::unique_ptr<Surface> gpu = choice.gpu ? choice.gpu(width, height) : nullptr;
    if (gpu) {
        if (chosen)
            *chosen = WindowPresenter::Gpu;
        // A composition-only window cannot take a GDI surface; after repeated failures it goes to the layered
        // presenter instead of staying blank.
        const SurfaceFactory& fallback = choice.noRedirectionBitmap ? choice.layered : choice.software;
        return std::make_unique<RecoveringSurface>(std::move(gpu), choice.gpu, replacementFactory(fallback));
    }
    if (choice.noRedirectionBitmap) {
        if (!choice.layered)
            return nullptr;
        std::unique_ptr<Surface> layered = choice.layered(width, height);
        if (!layered) {
            renderlog::error("[Render] All surface creation attempts failed");
            return nullptr;
        }
        if (!layeredAnnounced.exchange(true))
            renderlog::warn(
                "[Render] Composition presenter unavailable, transparent windows are presented as layered windows "
                "(software rendering, per-pixel alpha)");
        if (chosen)
            *chosen = WindowPresenter::Layered;
        return std::make_unique<RecoveringSurface>(std::move(layered), nullptr, choice.layered);
    }
    renderlog::warn("[Render] OpenGL surface failed, falling back to Software rendering");
    std::unique_ptr<Surface> software = choice.software ? choice.software(width, height) : nullptr;
    if (!software) {
        renderlog::error("[Render] All surface creation attempts failed");
        return nullptr;
    }
    if (chosen)
        *chosen = WindowPresenter::Software;
    return software;
}

}  // namespace lumo
