#include "lumo/platform/software_surface.h"

#include "lumo/platform/render_log.h"
#include "lumo/platform/tvg_canvas.h"

namespace lumo {

SoftwareSurface::SoftwareSurface(void* window, int width, int height, bool offscreen)
    : window_(window), offscreen_(offscreen), raster_(width, height, "[Software]") {
    if (raster_.create() && raster_.bind())
        renderlog::info(
            fmt::format("[Software] Surface ready hwnd={} size={}x{}", window_, raster_.width(), raster_.height()));
}

SoftwareSurface::~SoftwareSurface() = default;

bool SoftwareSurface::windowGone() const {
    return !offscreen_ && !detail::softwareWindowAlive(window_);
}

bool SoftwareSurface::beginFrame() {
    if (windowGone())
        return false;
    return raster_.ensureBound();
}

Canvas* SoftwareSurface::canvas() {
    return raster_.canvas();
}

bool SoftwareSurface::present() {
    if (!raster_.created() || windowGone() || !raster_.finishFrame())
        return false;
    if (offscreen_)
        return true;
    return detail::presentSoftwareFrame(window_, raster_.pixels(), raster_.width(), raster_.height());
}

std::unique_ptr<Surface> Surface::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    auto surface = std::make_unique<SoftwareSurface>(nullptr, width, height, true);
    if (!surface->ready())
        return nullptr;
    return surface;
}

}  // namespace lumo
