#include "lumo/platform/layered_surface.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <thorvg.h>

#include "lumo/core/logging.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/tvg_canvas.h"
#include "lumo/platform/tvg_support.h"

namespace lumo {

LayeredSurface::LayeredSurface(std::unique_ptr<LayeredPresenter> presenter, int width, int height)
    : lease_(detail::acquireRuntimeLease()),
      presenter_(std::move(presenter)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)) {
    if (!lease_ || !presenter_)
        return;
    swCanvas_ = makeSoftwareCanvas();
    if (!swCanvas_) {
        renderlog::error("[Software] tvg::SwCanvas::gen returned null");
        return;
    }
    canvas_ = std::make_unique<ThorvgCanvas>(swCanvas_.get());
    ready_ = bindTarget();
    if (ready_)
        renderlog::info(
            fmt::format("[Software] Layered surface ready hwnd={} size={}x{}", presenter_->window(), width_, height_));
}

LayeredSurface::~LayeredSurface() {
    canvas_.reset();  // before the vector canvas it draws into
    if (swCanvas_)
        swCanvas_->sync();
    swCanvas_.reset();  // before the presenter's memory goes
    presenter_.reset();
}

bool LayeredSurface::bindTarget() {
    if (!swCanvas_ || !presenter_) {
        ready_ = false;
        return false;
    }
    swCanvas_->sync();
    pixels_ = presenter_->allocate(width_, height_);
    hasContent_ = false;
    if (!pixels_) {
        ready_ = false;
        canvas_->setTargetPixels(nullptr, 0, 0);
        renderlog::error(fmt::format("[Software] Layered bitmap allocation failed size={}x{}", width_, height_));
        return false;
    }
    std::memset(pixels_, 0, std::size_t(width_) * std::size_t(height_) * sizeof(std::uint32_t));
    const tvg::Result result =
        swCanvas_->target(pixels_, static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(width_),
                          static_cast<std::uint32_t>(height_), tvg::SwCanvas::ARGB8888);
    if (result != tvg::Result::Success) {
        ready_ = false;
        renderlog::error(fmt::format("[Software] SwCanvas target failed result={}", tvgResultName(result)));
        return false;
    }
    canvas_->setTargetPixels(pixels_, width_, height_);
    canvas_->setSoftwareTarget(swCanvas_.get());
    ready_ = true;
    targetDirty_ = false;
    return true;
}

void LayeredSurface::setRedrawRegion(const Rect& pixels) {
    if (canvas_)
        canvas_->setRedrawRegion(pixels);
}

bool LayeredSurface::beginFrame() {
    if (!presenter_ || !presenter_->alive())
        return false;
    return targetDirty_ ? bindTarget() : ready_;
}

Canvas* LayeredSurface::canvas() {
    return canvas_.get();
}

bool LayeredSurface::present() {
    if (!swCanvas_ || !canvas_ || !presenter_ || !presenter_->alive())
        return false;
    if (targetDirty_ && !bindTarget())
        return false;
    if (!ready_ || !pixels_)
        return false;
    const bool timing = renderlog::debugEnabled();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = timing ? Clock::now() : Clock::time_point{};
    if (!canvas_->finalizeFrame(!partialRedraw_))
        return false;
    hasContent_ = true;
    const Clock::time_point t1 = timing ? Clock::now() : Clock::time_point{};
    const bool shown = presenter_->show(width_, height_);
    if (timing) {
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        getLogger("render")->debug("[Software] Layered frame size={}x{} raster={:.3f}ms update={:.3f}ms", width_,
                                   height_, ms(t1 - t0), ms(Clock::now() - t1));
    }
    if (!shown && presenter_->refusedStaleFrame()) {
        ++staleFrames_;  // drawn again at the window's new size; not a failure
        return false;
    }
    if (!shown) {
        // The presenter logs the system's reason with its first failure; later ones stay quiet.
        if (showFailures_.failed())
            renderlog::error(fmt::format("[Software] Layered window update failed hwnd={} size={}x{}",
                                         presenter_->window(), width_, height_));
        return false;
    }
    if (showFailures_.succeeded())
        renderlog::info(fmt::format("[Software] Layered window updates again hwnd={}", presenter_->window()));
    return true;
}

LayeredFrameSizeGuard::Decision LayeredFrameSizeGuard::decide(int frameWidth, int frameHeight, int windowWidth,
                                                              int windowHeight, bool minimized) {
    if (minimized || windowWidth <= 0 || windowHeight <= 0) {
        refusals_ = 0;
        return Decision::Resize;
    }
    if (frameWidth == windowWidth && frameHeight == windowHeight) {
        refusals_ = 0;
        return Decision::Show;
    }
    const bool sameMismatch = refusals_ > 0 && refusedFrame_[0] == frameWidth && refusedFrame_[1] == frameHeight &&
                              refusedWindow_[0] == windowWidth && refusedWindow_[1] == windowHeight;
    refusals_ = sameMismatch ? refusals_ + 1 : 1;
    refusedFrame_[0] = frameWidth;
    refusedFrame_[1] = frameHeight;
    refusedWindow_[0] = windowWidth;
    refusedWindow_[1] = windowHeight;
    if (refusals_ > kSettleAfter) {
        refusals_ = 0;
        return Decision::Resize;
    }
    return Decision::Refuse;
}

void LayeredSurface::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    targetDirty_ = true;
}

bool LayeredSurface::trimResources() {
    if (!presenter_ || !swCanvas_ || !canvas_)
        return true;
    swCanvas_->sync();
    canvas_->setTargetPixels(nullptr, 0, 0);
    // The renderer is bound to the old memory until the next frame binds it again; nothing draws before that.
    pixels_ = presenter_->allocate(1, 1);
    hasContent_ = false;
    targetDirty_ = true;
    return true;
}

SurfaceSnapshot LayeredSurface::snapshot() const {
    if (!hasContent_ || targetDirty_ || !pixels_)
        return {};
    SurfaceSnapshot shot{width_, height_, {}};
    shot.pixels.assign(pixels_, pixels_ + std::size_t(width_) * std::size_t(height_));
    return shot;
}

}  // namespace lumo
