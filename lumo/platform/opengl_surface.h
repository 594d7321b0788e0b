#pragma once
// The window surface that shows its frames through OpenGL. The renderer built here rasterises on the CPU, so
// each frame is drawn by the vector renderer's software engine and uploaded into a texture that one textured
// quad puts into the window's framebuffer (or into the composition presenter's shared texture for a window
// without a redirection bitmap); SwapBuffers, or the presenter, shows it. Windows only; handles are void*.

#include <memory>

#include "lumo/platform/cpu_raster.h"
#include "lumo/platform/surface.h"

namespace lumo {

struct CompositionBackend;

class OpenGLSurface final : public Surface {
public:
    OpenGLSurface(void* window, int width, int height);
    ~OpenGLSurface() override;

    bool ready() const { return ready_; }
    bool hasPresenter() const { return presenter_ != nullptr; }

    bool beginFrame() override;
    bool endFrame() override;
    Canvas* canvas() override;
    bool present() override;
    int width() const override { return raster_.width(); }
    int height() const override { return raster_.height(); }
    void resize(int width, int height) override;
    bool trimResources() override;
    SurfaceCapabilities capabilities() const override { return {true, false}; }
    void setPartialRedraw(bool) override {}
    SurfaceSnapshot snapshot() const override;

private:
    bool makeCurrent();
    bool bindTarget();
    bool bindVectorTarget();
    bool drawFrameTexture();
    bool windowGone() const;

    void* window_ = nullptr;
    void* dc_ = nullptr;
    void* context_ = nullptr;
    // The frame as the vector renderer draws it, and the texture it is shown from.
    CpuRaster raster_;
    std::unique_ptr<CompositionBackend> presenter_;
    bool ready_ = false;
    unsigned texture_ = 0;
    bool frameShown_ = false;  // a frame of the bound size reached the window
};

// Whether the composition presenter can work on this system (the driver offers WGL_NV_DX_interop and the
// system has DirectComposition). Probed once per process on a hidden window, so that windows that cannot use
// it are never given an OpenGL pixel format. The reason is logged once when it cannot.
bool compositionPresenterAvailable();

}  // namespace lumo
