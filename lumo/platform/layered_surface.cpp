#include "lumo/platform/layered_surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "lumo/core/logging.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/tvg_canvas.h"

namespace lumo {

LayeredSurface::LayeredSurface(std::unique_ptr<LayeredPresenter> presenter, int width, int height)
    : presenter_(std::move(presenter)),
      raster_(width, height, "[Software]", [target = presenter_.get()](int w, int h) -> std::uint32_t* {
          return target ? target->allocate(w, h) : nullptr;
      }) {
    if (!presenter_ || !raster_.create() || !raster_.bind())
        return;
    renderlog::info(fmt::format("[Software] Layered surface ready hwnd={} size={}x{}", presenter_->window(),
                                raster_.width(), raster_.height()));
}

LayeredSurface::~LayeredSurface() = default;

bool LayeredSurface::beginFrame() {
    if (!presenterAlive())
        return false;
    return raster_.ensureBound();
}

Canvas* LayeredSurface::canvas() {
    return raster_.canvas();
}

bool LayeredSurface::present() {
    if (!raster_.created() || !presenterAlive() || !raster_.ensureBound())
        return false;
    const int width = raster_.width();
    const int height = raster_.height();
    const bool timing = renderlog::debugEnabled();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = timing ? Clock::now() : Clock::time_point{};
    if (!raster_.finishFrame())
        return false;
    const Clock::time_point t1 = timing ? Clock::now() : Clock::time_point{};
    // A partial frame changed its redraw region alone: only that part goes to the window system.
    const Rect region = std::exchange(redrawRegion_, Rect{});
    const int left = std::clamp(static_cast<int>(std::floor(region.left)), 0, width);
    const int top = std::clamp(static_cast<int>(std::floor(region.top)), 0, height);
    const int right = std::clamp(static_cast<int>(std::ceil(region.right)), 0, width);
    const int bottom = std::clamp(static_cast<int>(std::ceil(region.bottom)), 0, height);
    const bool part = raster_.partialRedraw() && right > left && bottom > top;
    const bool shown = part ? presenter_->showPart(width, height, left, top, right, bottom)
                            : presenter_->show(width, height);
    if (timing) {
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        getLogger("render")->debug("[Software] Layered frame size={}x{} raster={:.3f}ms update={:.3f}ms", width, height,
                                   ms(t1 - t0), ms(Clock::now() - t1));
    }
    if (!shown && presenter_->refusedStaleFrame()) {
        ++staleFrames_;  // drawn again at the window's new size; not a failure
        return false;
    }
    if (!shown) {
        // The presenter logs the system's reason with its first failure; later ones stay quiet.
        if (showFailures_.failed())
            renderlog::error(fmt::format("[Software] Layered window update failed hwnd={} size={}x{}",
                                         presenter_->window(), width, height));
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

bool LayeredSurface::trimResources() {
    if (presenter_)
        raster_.releasePixels();
    return true;
}

}  // namespace lumo
