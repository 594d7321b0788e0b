#pragma once
// The render target of one toolkit window, or of a window-less offscreen image. A surface owns the vector
// renderer's canvas for its target, the lumo::Canvas that draws into it, and the way a finished frame
// reaches the screen.

#include <cstdint>
#include <memory>
#include <vector>

#include "lumo/core/geometry.h"

namespace lumo {

class Canvas;

struct SurfaceCapabilities {
    bool gpu = false;            // renders on the GPU
    bool partialRedraw = false;  // keeps its pixels between frames, so a frame may repaint only a dirty part
    // A partial frame's redraw region starts out transparent, so a window with a translucent background
    // may repaint it alone as well (the surface's other pixels stay).
    bool clearsRedrawRegion = false;
};

// Pixels of the last presented frame: row-major, top row first, premultiplied, bytes B, G, R, A in memory.
struct SurfaceSnapshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
};

class Surface {
public:
    virtual ~Surface() = default;

    // Makes the target ready for drawing; false means nothing is drawn this frame.
    virtual bool beginFrame() = 0;
    // Gives up thread-bound resources after a frame or before another thread takes the surface.
    virtual bool endFrame() = 0;
    // The canvas that draws into this surface; null when there is none.
    virtual Canvas* canvas() = 0;
    // Finishes the frame and shows it.
    virtual bool present() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // New size in pixels; below 1 becomes 1.
    virtual void resize(int width, int height) = 0;
    // Frees large idle resources; the next frame rebuilds them.
    virtual bool trimResources() = 0;
    virtual SurfaceCapabilities capabilities() const = 0;
    virtual bool supportsPartialRedraw() const { return capabilities().partialRedraw; }
    // The next present keeps the pixels outside what the frame repaints.
    virtual void setPartialRedraw(bool enabled) = 0;
    // The pixel rectangle a partial frame repaints, given before the frame begins; a surface that
    // can, renders that rectangle alone. The default ignores it.
    virtual void setRedrawRegion(const Rect&) {}
    // The pixels of the last presented frame; empty before the first.
    virtual SurfaceSnapshot snapshot() const = 0;

    // A window-less software surface; null when a side is 0 or less or the surface cannot be made ready.
    // Use: canvas()->beginFrame(width, height, 1.0f), clear, draw, present(), snapshot().
    static std::unique_ptr<Surface> createOffscreen(int width, int height);
    // The surface of a native window of that client size (OpenGL when it works, else software; a transparent
    // window without composition gets the layered presenter), or null. Windows only.
    static std::unique_ptr<Surface> createForWindow(void* window, int width, int height);
};

}  // namespace lumo
