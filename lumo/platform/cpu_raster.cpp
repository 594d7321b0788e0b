#include "lumo/platform/cpu_raster.h"

#include <algorithm>
#include <cstring>

#include <thorvg.h>

#include "lumo/platform/render_log.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/tvg_canvas.h"
#include "lumo/platform/tvg_support.h"

namespace lumo {

CpuRaster::CpuRaster(int width, int height, std::string logTag, PixelMemory memory)
    : lease_(detail::acquireRuntimeLease()),
      logTag_(std::move(logTag)),
      memory_(std::move(memory)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)) {}

CpuRaster::~CpuRaster() {
    destroy();
}

bool CpuRaster::create() {
    if (!lease_)
        return false;
    swCanvas_ = makeSoftwareCanvas();
    if (!swCanvas_) {
        renderlog::error(fmt::format("{} tvg::SwCanvas::gen returned null", logTag_));
        return false;
    }
    canvas_ = std::make_unique<ThorvgCanvas>(swCanvas_.get());
    return true;
}

void CpuRaster::destroy() {
    canvas_.reset();  // before the vector canvas it draws into
    if (swCanvas_)
        swCanvas_->sync();
    swCanvas_.reset();  // before the pixel memory goes
    ready_ = false;
}

void CpuRaster::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    targetDirty_ = true;
}

std::uint32_t* CpuRaster::ownPixels(int width, int height) {
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (ownPixels_.capacity() < count || count < ownPixels_.capacity() / 4)
        ownPixels_ = std::vector<std::uint32_t>(count);
    else
        ownPixels_.resize(count);
    return ownPixels_.data();
}

bool CpuRaster::bind() {
    if (!swCanvas_ || !canvas_) {
        ready_ = false;
        return false;
    }
    swCanvas_->sync();
    pixels_ = memory_ ? memory_(width_, height_) : ownPixels(width_, height_);
    hasContent_ = false;
    if (!pixels_) {
        ready_ = false;
        canvas_->setTargetPixels(nullptr, 0, 0);
        renderlog::error(fmt::format("{} Pixel memory allocation failed size={}x{}", logTag_, width_, height_));
        return false;
    }
    std::memset(pixels_, 0, std::size_t(width_) * std::size_t(height_) * sizeof(std::uint32_t));
    const tvg::Result result = targetSoftwarePixels(*swCanvas_, pixels_, width_, width_, height_);
    if (result != tvg::Result::Success) {
        ready_ = false;
        renderlog::error(fmt::format("{} SwCanvas target failed size={}x{} result={}", logTag_, width_, height_,
                                     tvgResultName(result)));
        return false;
    }
    canvas_->setTargetPixels(pixels_, width_, height_);
    canvas_->setSoftwareTarget(swCanvas_.get());
    ready_ = true;
    targetDirty_ = false;
    return true;
}

void CpuRaster::releasePixels() {
    if (!swCanvas_ || !canvas_)
        return;
    swCanvas_->sync();
    canvas_->setTargetPixels(nullptr, 0, 0);
    // The vector canvas stays pointed at the old memory until the next frame binds again; nothing draws before.
    pixels_ = memory_ ? memory_(1, 1) : ownPixels(1, 1);
    hasContent_ = false;
    targetDirty_ = true;
}

void CpuRaster::setRedrawRegion(const Rect& pixels) {
    if (canvas_)
        canvas_->setRedrawRegion(pixels);
}

bool CpuRaster::finishFrame() {
    if (!canvas_ || !ensureBound() || !pixels_)
        return false;
    renderlog::traceFormat("{} finalizeFrame begin", logTag_);
    const bool finished = canvas_->finalizeFrame(!partialRedraw_);
    renderlog::traceFormat("{} finalizeFrame end", logTag_);
    if (!finished)
        return false;
    hasContent_ = true;
    return true;
}

SurfaceSnapshot CpuRaster::snapshot() const {
    if (!hasContent_ || targetDirty_ || !pixels_)
        return {};
    SurfaceSnapshot shot{width_, height_, {}};
    shot.pixels.assign(pixels_, pixels_ + std::size_t(width_) * std::size_t(height_));
    return shot;
}

}  // namespace lumo
