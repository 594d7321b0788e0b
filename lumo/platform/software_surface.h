#pragma once
// A surface rasterised on the CPU into a 32-bit premultiplied ARGB buffer. A window surface copies the
// buffer into its window after each frame; an offscreen surface keeps it for snapshot().

#include <cstdint>
#include <memory>

#include "lumo/platform/cpu_raster.h"
#include "lumo/platform/surface.h"

namespace lumo {

class SoftwareSurface final : public Surface {
public:
    // `window` is the native window handle, or null for an offscreen surface.
    SoftwareSurface(void* window, int width, int height, bool offscreen);
    ~SoftwareSurface() override;

    bool ready() const { return raster_.ready(); }
    bool offscreen() const { return offscreen_; }

    bool beginFrame() override;
    bool endFrame() override { return true; }
    Canvas* canvas() override;
    bool present() override;
    int width() const override { return raster_.width(); }
    int height() const override { return raster_.height(); }
    void resize(int width, int height) override { raster_.resize(width, height); }
    bool trimResources() override { return true; }
    SurfaceCapabilities capabilities() const override { return {false, true, true}; }
    void setPartialRedraw(bool enabled) override { raster_.setPartialRedraw(enabled); }
    void setRedrawRegion(const Rect& pixels) override { raster_.setRedrawRegion(pixels); }
    SurfaceSnapshot snapshot() const override { return raster_.snapshot(); }

private:
    bool windowGone() const;

    void* window_ = nullptr;
    bool offscreen_ = false;
    CpuRaster raster_;
};

namespace detail {
// Whether the native window still exists (always false without a window system).
bool softwareWindowAlive(void* window);
// Copies a top-down premultiplied ARGB buffer into the window; false (and logged) on failure.
bool presentSoftwareFrame(void* window, const std::uint32_t* pixels, int width, int height);
}  // namespace detail

}  // namespace lumo
