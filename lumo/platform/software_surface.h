#pragma once
// A surface rasterised on the CPU into a 32-bit premultiplied ARGB buffer. A window surface copies the
// buffer into its window after each frame; an offscreen surface keeps it for snapshot().

#include <memory>
#include <vector>

#include "lumo/platform/surface.h"

namespace tvg {
class SwCanvas;
}

namespace lumo {

namespace detail {
class RuntimeLease;
}
class ThorvgCanvas;

class SoftwareSurface final : public Surface {
public:
    // `window` is the native window handle, or null for an offscreen surface.
    SoftwareSurface(void* window, int width, int height, bool offscreen);
    ~SoftwareSurface() override;

    bool ready() const { return ready_; }
    bool offscreen() const { return offscreen_; }

    bool beginFrame() override;
    bool endFrame() override { return true; }
    Canvas* canvas() override;
    bool present() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    void resize(int width, int height) override;
    bool trimResources() override { return true; }
    SurfaceCapabilities capabilities() const override { return {false, true}; }
    void setPartialRedraw(bool enabled) override { partialRedraw_ = enabled; }
    void setRedrawRegion(const Rect& pixels) override;
    SurfaceSnapshot snapshot() const override;

private:
    bool ensureTargetBound();
    bool windowGone() const;

    std::shared_ptr<detail::RuntimeLease> lease_;
    void* window_ = nullptr;
    int width_ = 1;
    int height_ = 1;
    std::vector<std::uint32_t> pixels_;
    std::unique_ptr<tvg::SwCanvas> swCanvas_;
    std::unique_ptr<ThorvgCanvas> canvas_;
    bool targetDirty_ = true;
    bool ready_ = false;
    bool partialRedraw_ = false;
    bool offscreen_ = false;
    bool hasContent_ = false;
};

namespace detail {
// Whether the native window still exists (always false without a window system).
bool softwareWindowAlive(void* window);
// Copies a top-down premultiplied ARGB buffer into the window; false (and logged) on failure.
bool presentSoftwareFrame(void* window, const std::uint32_t* pixels, int width, int height);
}  // namespace detail

}  // namespace lumo
