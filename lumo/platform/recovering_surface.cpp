#include "lumo/platform/recovering_surface.h"

#include <algorithm>

#include "lumo/platform/render_caches.h"
#include "lumo/platform/render_log.h"

namespace lumo {

RecoveringSurface::RecoveringSurface(std::unique_ptr<Surface> inner, Factory gpuFactory, Factory softwareFactory)
    : inner_(std::move(inner)), gpuFactory_(std::move(gpuFactory)), softwareFactory_(std::move(softwareFactory)) {
    if (inner_) {
        width_ = std::max(inner_->width(), 1);
        height_ = std::max(inner_->height(), 1);
    }
}

void RecoveringSurface::markFailed() {
    lost_ = true;
    failureCount_ = std::min(failureCount_ + 1, 2);
}

bool RecoveringSurface::beginFrame() {
    if (lost_) {
        inner_.reset();
        resetRenderCaches();
    }
    if (!inner_ && failureCount_ < 2 && gpuFactory_)
        inner_ = gpuFactory_(width_, height_);
    if (!inner_ && softwareFactory_)
        inner_ = softwareFactory_(width_, height_);
    if (!inner_) {
        if (noSurface_.failed())
            renderlog::error("[Render] No surface could be made for the window; its frames are skipped");
        return false;
    }
    if (noSurface_.succeeded())
        renderlog::info("[Render] The window has a surface again");
    lost_ = false;
    if (inner_->beginFrame())
        return true;
    markFailed();
    return false;
}

bool RecoveringSurface::present() {
    if (!inner_ || lost_)
        return false;
    if (inner_->present()) {
        failureCount_ = 0;
        return true;
    }
    markFailed();
    return false;
}

bool RecoveringSurface::endFrame() {
    return inner_ ? inner_->endFrame() : true;
}

Canvas* RecoveringSurface::canvas() {
    return inner_ ? inner_->canvas() : nullptr;
}

void RecoveringSurface::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    if (inner_)
        inner_->resize(width_, height_);
}

bool RecoveringSurface::trimResources() {
    return inner_ ? inner_->trimResources() : true;
}

SurfaceCapabilities RecoveringSurface::capabilities() const {
    return inner_ ? inner_->capabilities() : SurfaceCapabilities{};
}

bool RecoveringSurface::supportsPartialRedraw() const {
    return inner_ ? inner_->supportsPartialRedraw() : false;
}

void RecoveringSurface::setPartialRedraw(bool enabled) {
    if (inner_)
        inner_->setPartialRedraw(enabled);
}

void RecoveringSurface::setRedrawRegion(const Rect& pixels) {
    if (inner_)
        inner_->setRedrawRegion(pixels);
}

SurfaceSnapshot RecoveringSurface::snapshot() const {
    if (!inner_ || lost_)
        return {};
    return inner_->snapshot();
}

}  // namespace lumo
