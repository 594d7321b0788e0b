#include "lumo/platform/software_surface.h"

#include <algorithm>

#include <thorvg.h>

#include "lumo/platform/render_log.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/tvg_canvas.h"
#include "lumo/platform/tvg_support.h"

namespace lumo {

SoftwareSurface::SoftwareSurface(void* window, int width, int height, bool offscreen)
    : lease_(detail::acquireRuntimeLease()),
      window_(window),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      offscreen_(offscreen) {
    if (!lease_)
        return;
    swCanvas_ = makeSoftwareCanvas();
    if (!swCanvas_) {
        renderlog::error("[Software] tvg::SwCanvas::gen returned null");
        return;
    }
    canvas_ = std::make_unique<ThorvgCanvas>(swCanvas_.get());
    ready_ = ensureTargetBound();
    if (ready_)
        renderlog::info(fmt::format("[Software] Surface ready hwnd={} size={}x{}", window_, width_, height_));
}

SoftwareSurface::~SoftwareSurface() {
    canvas_.reset();  // before the vector canvas it draws into
    swCanvas_.reset();
}

bool SoftwareSurface::windowGone() const {
    return !offscreen_ && !detail::softwareWindowAlive(window_);
}

bool SoftwareSurface::ensureTargetBound() {
    if (!swCanvas_) {
        ready_ = false;
        return false;
    }
    renderlog::traceFormat("[Software] ensureTargetBound begin size={}x{}", width_, height_);
    const std::size_t count = std::size_t(width_) * std::size_t(height_);
    if (pixels_.capacity() < count) {
        pixels_ = std::vector<std::uint32_t>(count, 0u);
    } else {
        pixels_.assign(count, 0u);
    }
    hasContent_ = false;
    swCanvas_->sync();
    const tvg::Result result =
        swCanvas_->target(pixels_.data(), static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(width_),
                          static_cast<std::uint32_t>(height_), tvg::SwCanvas::ARGB8888);
    if (result != tvg::Result::Success) {
        ready_ = false;
        renderlog::error(fmt::format("[Software] SwCanvas target failed result={}", tvgResultName(result)));
        return false;
    }
    canvas_->setTargetPixels(pixels_.data(), width_, height_);
    canvas_->setSoftwareTarget(swCanvas_.get());
    ready_ = true;
    renderlog::trace("[Software] ensureTargetBound end");
    targetDirty_ = false;
    return true;
}

void SoftwareSurface::setRedrawRegion(const Rect& pixels) {
    if (canvas_)
        canvas_->setRedrawRegion(pixels);
}

bool SoftwareSurface::beginFrame() {
    if (windowGone())
        return false;
    return targetDirty_ ? ensureTargetBound() : ready_;
}

Canvas* SoftwareSurface::canvas() {
    return canvas_.get();
}

bool SoftwareSurface::present() {
    if (!swCanvas_ || !canvas_ || windowGone())
        return false;
    if (targetDirty_) {
        renderlog::traceFormat("[Software] target dirty, rebind begin size={}x{}", width_, height_);
        if (!ensureTargetBound()) {
            renderlog::error(
                fmt::format("[Software] target dirty rebind failed, skip frame size={}x{}", width_, height_));
            return false;
        }
        renderlog::trace("[Software] rebind succeeded, proceed finalizeFrame");
    }
    if (!ready_ || width_ < 1 || height_ < 1 || pixels_.empty()) {
        renderlog::warn(
            fmt::format("[Software] invalid software surface state, skip frame valid={} size={}x{} buffer={}", ready_,
                        width_, height_, pixels_.size()));
        return false;
    }
    renderlog::trace("[Software] finalizeFrame begin");
    const bool finished = canvas_->finalizeFrame(!partialRedraw_);
    renderlog::trace("[Software] finalizeFrame end");
    if (!finished)
        return false;
    hasContent_ = true;
    if (offscreen_)
        return true;
    const bool shown = detail::presentSoftwareFrame(window_, pixels_.data(), width_, height_);
    renderlog::trace("[Software] endFrame begin");
    renderlog::trace("[Software] endFrame end");
    return shown;
}

void SoftwareSurface::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    targetDirty_ = true;
}

SurfaceSnapshot SoftwareSurface::snapshot() const {
    if (!hasContent_ || targetDirty_)
        return {};
    return {width_, height_, pixels_};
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
