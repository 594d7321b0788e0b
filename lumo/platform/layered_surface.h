#pragma once
// A window surface for transparent windows that the compositor path cannot show: the frame is rasterised on
// the CPU straight into the presenter's bitmap (premultiplied BGRA, top-down) and handed to the window system
// as a layered window with per-pixel alpha. The window-system side sits behind LayeredPresenter so that the
// frame bookkeeping runs anywhere.

#include <cstdint>
#include <memory>

#include "lumo/platform/cpu_raster.h"
#include "lumo/platform/gpu_support.h"
#include "lumo/platform/surface.h"

namespace lumo {

class LayeredPresenter {
public:
    virtual ~LayeredPresenter() = default;
    // Whether the window still exists.
    virtual bool alive() const = 0;
    // Pixel memory of exactly width x height pixels (stride width) that stays valid until the next call or
    // the presenter's end; null on failure. Its content is unspecified.
    virtual std::uint32_t* allocate(int width, int height) = 0;
    // Shows the memory's current pixels as the window's content; false on failure.
    virtual bool show(int width, int height) = 0;
    // The same when only the pixels of the rectangle (left, top inclusive; right, bottom exclusive) changed
    // since the last show; a presenter that can, hands the window system that part alone.
    virtual bool showPart(int width, int height, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {
        return show(width, height);
    }
    // The window handle, for log lines.
    virtual void* window() const = 0;
    // Whether the last show() was refused because the window's size had changed since the frame began: not
    // a failure, the frame is drawn again at the window's new size.
    virtual bool refusedStaleFrame() const { return false; }
};

// Showing a frame on a layered window also sizes the window to the frame, so a frame drawn before the
// window was resized (maximised, restored, dragged) would put the old size back. The guard decides per
// frame: a frame of the window's size is shown (and the window system refuses it should the window change
// meanwhile); a frame of another size is refused while the window's own resize reaches the renderer, which
// then draws at the new size. A mismatch that stays the same for `kSettleAfter` refusals in a row (a size
// the renderer is never told of) is settled the old way, by sizing the window to the frame, and so is a
// minimised or empty window.
class LayeredFrameSizeGuard {
public:
    enum class Decision {
        Show,    // same size: show, refused by the window system if the window changes meanwhile
        Refuse,  // a stale frame: not shown
        Resize,  // show and size the window to the frame
    };
    static constexpr int kSettleAfter = 30;

    Decision decide(int frameWidth, int frameHeight, int windowWidth, int windowHeight, bool minimized);

private:
    int refusals_ = 0;
    int refusedFrame_[2] = {0, 0};
    int refusedWindow_[2] = {0, 0};
};

class LayeredSurface final : public Surface {
public:
    LayeredSurface(std::unique_ptr<LayeredPresenter> presenter, int width, int height);
    ~LayeredSurface() override;

    bool ready() const { return raster_.ready(); }

    bool beginFrame() override;
    bool endFrame() override { return true; }
    Canvas* canvas() override;
    bool present() override;
    int width() const override { return raster_.width(); }
    int height() const override { return raster_.height(); }
    void resize(int width, int height) override { raster_.resize(width, height); }
    // Gives the full-size bitmap back (for hidden windows); the next frame makes it again.
    bool trimResources() override;
    SurfaceCapabilities capabilities() const override { return {false, true, true}; }
    void setPartialRedraw(bool enabled) override { raster_.setPartialRedraw(enabled); }
    void setRedrawRegion(const Rect& pixels) override {
        redrawRegion_ = pixels;
        raster_.setRedrawRegion(pixels);
    }
    SurfaceSnapshot snapshot() const override { return raster_.snapshot(); }

    // Frames the window system refused since construction.
    std::uint64_t failedPresents() const { return showFailures_.count(); }
    // Frames not shown because the window had been resized since they began.
    std::uint64_t staleFrames() const { return staleFrames_; }

private:
    bool presenterAlive() const { return presenter_ && presenter_->alive(); }

    std::unique_ptr<LayeredPresenter> presenter_;
    CpuRaster raster_;  // draws into the presenter's memory, so it goes first
    FailureReport showFailures_;
    std::uint64_t staleFrames_ = 0;
    Rect redrawRegion_;  // of the frame being drawn, when partial
};

// The layered presenter for a native window, or null when the window is gone (Windows only; null elsewhere).
std::unique_ptr<LayeredPresenter> createLayeredPresenter(void* window);

// The private message a layered window gets when another thread (the render thread) needs its layered
// style set afresh (WM_APP + 0x5A2). Changing a window's style from a thread that does not own it waits
// for the owner, which may itself be waiting for the render thread: the owner does it instead.
inline constexpr unsigned kRestoreLayeredStyleMessage = 0x8000u + 0x5A2u;

// On the window's own thread: sets the layered style afresh, without constant layered attributes, so
// that per-pixel updates work again.
void restoreLayeredStyle(void* window);

}  // namespace lumo
