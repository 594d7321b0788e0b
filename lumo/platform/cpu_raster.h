#pragma once
// The CPU raster under the surfaces whose frames the vector renderer's software engine draws: that engine's
// canvas and the toolkit canvas over it, bound to the frame's pixels (32-bit premultiplied ARGB, top row
// first, stride = width), with the frame's state. Binding clears the pixels to transparent; a frame is
// finished into them, clearing them first unless partial redraw keeps the previous ones, and a partial frame
// given a redraw region renders that region alone. Where the pixels live and where a finished frame goes
// belong to the surface that owns the raster: it gives the memory (or lets the raster keep its own) and
// shows the pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/geometry.h"
#include "lumo/platform/software_canvas.h"
#include "lumo/platform/surface.h"

namespace lumo {

namespace detail {
class RuntimeLease;
}
class ThorvgCanvas;

class CpuRaster {
public:
    // Pixel memory of exactly width x height pixels that stays valid until the next call or the raster's end;
    // null on failure. Its content is unspecified.
    using PixelMemory = std::function<std::uint32_t*(int width, int height)>;

    // `logTag` begins the raster's log lines ("[Software]"). Without `memory` the raster keeps the pixels in a
    // buffer of its own, grown when needed and given back when the size shrinks to under a quarter.
    CpuRaster(int width, int height, std::string logTag, PixelMemory memory = {});
    ~CpuRaster();
    CpuRaster(const CpuRaster&) = delete;
    CpuRaster& operator=(const CpuRaster&) = delete;

    // Makes both canvases; false when the renderer's runtime is missing or its canvas cannot be made (logged).
    bool create();
    bool created() const { return canvas_ != nullptr; }
    // Drops both canvases (the surface's last frame is synchronised first); created() is false afterwards.
    void destroy();
    ThorvgCanvas* canvas() const { return canvas_.get(); }

    int width() const { return width_; }
    int height() const { return height_; }
    // A new size (below 1 becomes 1); a different size must be bound before the next frame.
    void resize(int width, int height);
    // Asks for binding before the next frame whatever the size.
    void invalidate() { targetDirty_ = true; }
    bool targetDirty() const { return targetDirty_; }

    // Binds the canvases to cleared pixel memory of the current size; false (logged) on failure.
    bool bind();
    // Binds when the size changed or binding was asked for; else whether the last binding worked.
    bool ensureBound() { return targetDirty_ ? bind() : ready_; }
    // Whether the canvases are bound to pixel memory of the current size.
    bool ready() const { return ready_; }
    // Gives the pixel memory back, keeping 1 x 1 pixels until the next frame binds the current size again.
    void releasePixels();
    // The bound pixels (width() x height()), or null.
    const std::uint32_t* pixels() const { return pixels_; }

    // The next frame keeps the pixels it does not repaint.
    void setPartialRedraw(bool enabled) { partialRedraw_ = enabled; }
    bool partialRedraw() const { return partialRedraw_; }
    // The pixel rectangle the next frame repaints; that frame renders it alone.
    void setRedrawRegion(const Rect& pixels);

    // Renders the frame drawn on the canvas into the pixels (binding first when needed); false on failure.
    bool finishFrame();
    // Whether the pixels hold a finished frame (none since the last binding).
    bool hasContent() const { return hasContent_; }
    // A copy of the finished frame's pixels; empty when there is none.
    SurfaceSnapshot snapshot() const;

private:
    std::uint32_t* ownPixels(int width, int height);

    std::shared_ptr<detail::RuntimeLease> lease_;
    std::string logTag_;
    PixelMemory memory_;
    std::vector<std::uint32_t> ownPixels_;
    int width_ = 1;
    int height_ = 1;
    std::uint32_t* pixels_ = nullptr;
    SoftwareCanvas swCanvas_;
    std::unique_ptr<ThorvgCanvas> canvas_;
    bool targetDirty_ = true;
    bool ready_ = false;
    bool partialRedraw_ = false;
    bool hasContent_ = false;
};

}  // namespace lumo
