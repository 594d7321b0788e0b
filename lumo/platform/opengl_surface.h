#pragma once
// The window surface that shows its frames through OpenGL. The renderer built here rasterises on the CPU, so
// each frame is drawn by the vector renderer's software engine and uploaded into a texture that one textured
// quad puts into the window's framebuffer (or into the composition presenter's shared texture for a window
// without a redirection bitmap); SwapBuffers, or the presenter, shows it. Windows only; handles are void*.

#include <cstdint>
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
    int width() const override { return width_; }
    int height() const override { return height_; }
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

    std::shared_ptr<detail::RuntimeLease> lease_;
    void* window_ = nullptr;
    void* dc_ = nullptr;
    void* context_ = nullptr;
    int width_ = 1;
    int height_ = 1;
    std::unique_ptr<tvg::SwCanvas> swCanvas_;
    std::unique_ptr<ThorvgCanvas> canvas_;
    std::unique_ptr<CompositionBackend> presenter_;
    bool targetDirty_ = true;
    bool ready_ = false;
    // The frame as the vector renderer draws it (premultiplied ARGB, top-down) and the texture it is shown from.
    std::vector<std::uint32_t> pixels_;
    unsigned texture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool hasContent_ = false;
};

// Whether the composition presenter can work on this system (the driver offers WGL_NV_DX_interop and the
// system has DirectComposition). Probed once per process on a hidden window, so that windows that cannot use
// it are never given an OpenGL pixel format. The reason is logged once when it cannot.
bool compositionPresenterAvailable();

}  // namespace lumo
