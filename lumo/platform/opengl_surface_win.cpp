#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "lumo/platform/composition_backend_win.h"
#include "lumo/platform/gpu_support.h"
#include "lumo/platform/opengl_surface.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/texture_pixels.h"
#include "lumo/platform/tvg_canvas.h"

namespace lumo {
namespace {

HWND asWindow(void* window) {
    return static_cast<HWND>(window);
}
HDC asDc(void* dc) {
    return static_cast<HDC>(dc);
}
HGLRC asContext(void* context) {
    return static_cast<HGLRC>(context);
}

bool remoteSession() {
    return GetSystemMetrics(SM_REMOTESESSION) != 0;
}

bool hasNoRedirectionBitmap(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP) != 0;
}

bool configurePixelFormat(HDC dc) {
    if (GetPixelFormat(dc) != 0)
        return true;
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc, &pfd);
    return format != 0 && SetPixelFormat(dc, format, &pfd);
}

const char* glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "<unavailable>";
}

std::once_flag vendorLogged;
std::atomic<std::uint64_t> nextGlSerial{1};

void logVendorOnce() {
    std::call_once(vendorLogged, [] {
        try {
            renderlog::info(fmt::format("[OpenGL] vendor='{}' renderer='{}' version='{}' remoteSession={}",
                                        glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION), remoteSession()));
        } catch (...) {
        }
    });
}

using BindFramebufferFunction = void(APIENTRY*)(GLenum, GLuint);

BindFramebufferFunction bindFramebufferEntry() {
    void* proc = reinterpret_cast<void*>(wglGetProcAddress("glBindFramebuffer"));
    return glProcMissing(proc) ? nullptr : reinterpret_cast<BindFramebufferFunction>(proc);
}

}  // namespace

OpenGLSurface::OpenGLSurface(void* window, int width, int height)
    : window_(window), raster_(width, height, "[OpenGL]") {
    HWND hwnd = asWindow(window_);
    HDC dc = GetDC(hwnd);
    if (!dc) {
        renderlog::error(
            fmt::format("[OpenGL] GetDC failed hwnd={} error={}", window_, systemErrorText(GetLastError())));
        return;
    }
    dc_ = dc;
    if (!configurePixelFormat(dc)) {
        renderlog::error(fmt::format("[OpenGL] configurePixelFormat failed hwnd={} error={}", window_,
                                     systemErrorText(GetLastError())));
        return;
    }
    HGLRC context = wglCreateContext(dc);
    if (!context) {
        renderlog::error(
            fmt::format("[OpenGL] wglCreateContext failed hwnd={} error={}", window_, systemErrorText(GetLastError())));
        return;
    }
    context_ = context;
    if (!makeCurrent()) {
        renderlog::error(
            fmt::format("[OpenGL] makeCurrent failed during startup error={}", systemErrorText(GetLastError())));
        return;
    }
    logVendorOnce();
    do {
        if (hasNoRedirectionBitmap(hwnd)) {
            presenter_ = std::make_unique<CompositionBackend>();
            if (!createCompositionBackend(*presenter_, hwnd, raster_.width(), raster_.height()))
                break;
        }
        // The vector renderer's software engine draws every frame; the texture upload is ours.
        if (!raster_.create())
            break;
        // The canvas records this context: retained layers replay as rasters while it is current.
        raster_.canvas()->setGlContext(nextGlSerial.fetch_add(1),
                                       [context] { return wglGetCurrentContext() == context; });
        if (presenter_ && (!resizeCompositionBackend(*presenter_, raster_.width(), raster_.height()) ||
                           !lockCompositionTexture(*presenter_)))
            break;
        if (!bindVectorTarget())
            break;
        ready_ = true;
        renderlog::info(
            fmt::format("[OpenGL] Surface ready hwnd={} size={}x{}", window_, raster_.width(), raster_.height()));
    } while (false);
    if (wglGetCurrentContext() == context) {
        if (!presenter_ || unlockCompositionTexture(*presenter_))
            wglMakeCurrent(nullptr, nullptr);
    }
}

OpenGLSurface::~OpenGLSurface() {
    HGLRC previousContext = wglGetCurrentContext();
    HDC previousDc = wglGetCurrentDC();
    const bool current = context_ && makeCurrent();
    raster_.destroy();
    if (current) {
        if (texture_) {
            GLuint name = texture_;
            glDeleteTextures(1, &name);
        }
    }
    // The composition objects are freed even when the context cannot be made current (the window is gone):
    // only the OpenGL side needs it.
    if (presenter_)
        destroyCompositionBackend(*presenter_, current);
    presenter_.reset();
    if (context_) {
        if (wglGetCurrentContext() == asContext(context_))
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(asContext(context_));
        if (previousContext && previousContext != asContext(context_))
            wglMakeCurrent(previousDc, previousContext);
    }
    if (dc_)
        ReleaseDC(asWindow(window_), asDc(dc_));
}

bool OpenGLSurface::windowGone() const {
    return !window_ || !IsWindow(asWindow(window_));
}

bool OpenGLSurface::makeCurrent() {
    if (!dc_ || !context_)
        return false;
    if (wglGetCurrentContext() == asContext(context_) && wglGetCurrentDC() == asDc(dc_))
        return true;
    return wglMakeCurrent(asDc(dc_), asContext(context_)) != FALSE;
}

// Binds the vector renderer to a pixel buffer of the current size and gives the frame texture that size.
bool OpenGLSurface::bindVectorTarget() {
    frameShown_ = false;
    if (!raster_.bind())
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!texture_) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture_ = name;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, raster_.width(), raster_.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (texture_ != 0 && glGetError() == GL_NO_ERROR)
        return true;
    raster_.invalidate();  // the next frame binds again
    renderlog::error(fmt::format("[OpenGL] Frame texture failed size={}x{} remoteSession={}", raster_.width(),
                                 raster_.height(), remoteSession()));
    return false;
}

bool OpenGLSurface::bindTarget() {
    if (!raster_.created())
        return false;
    if (presenter_ && (!resizeCompositionBackend(*presenter_, raster_.width(), raster_.height()) ||
                       !lockCompositionTexture(*presenter_)))
        return false;
    return !raster_.targetDirty() || bindVectorTarget();
}

bool OpenGLSurface::beginFrame() {
    if (makeCurrent())
        return bindTarget();
    renderlog::error(fmt::format("[OpenGL] makeCurrent failed error={}", systemErrorText(GetLastError())));
    return false;
}

Canvas* OpenGLSurface::canvas() {
    return raster_.canvas();
}

// Uploads the finished frame and draws it over the whole target: the window's back buffer, or the presenter's
// framebuffer, where rows run bottom-up as OpenGL keeps them.
bool OpenGLSurface::drawFrameTexture() {
    if (presenter_) {
        if (!presenter_->bindFramebuffer)
            return false;
        presenter_->bindFramebuffer(GL_FRAMEBUFFER, presenter_->framebuffer);
    }
    const int width = raster_.width();
    const int height = raster_.height();
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, raster_.pixels());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Texture row 0 is the frame's top row; it goes to the top of the target.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFlush();
    if (presenter_)
        presenter_->bindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool OpenGLSurface::present() {
    if (!raster_.created() || windowGone() || !beginFrame())
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    const bool finished = raster_.finishFrame();
    const bool drawn = finished && drawFrameTexture();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        renderlog::error(fmt::format("[OpenGL] Frame failed GL error=0x{:04X}", static_cast<unsigned>(error)));
    if (!drawn || error != GL_NO_ERROR)
        return false;
    const bool shown = presenter_ ? presentCompositionFrame(*presenter_) : SwapBuffers(asDc(dc_)) != FALSE;
    if (!shown) {
        renderlog::error(fmt::format("[OpenGL] Presentation failed error={}", systemErrorText(GetLastError())));
        return false;
    }
    frameShown_ = true;
    return true;
}

bool OpenGLSurface::endFrame() {
    if (!context_ || wglGetCurrentContext() != asContext(context_))
        return true;
    if (presenter_ && !unlockCompositionTexture(*presenter_))
        return false;
    return wglMakeCurrent(nullptr, nullptr) != FALSE;
}

void OpenGLSurface::resize(int width, int height) {
    raster_.resize(width, height);
}

bool OpenGLSurface::trimResources() {
    if (!makeCurrent())
        return false;
    const int fullWidth = raster_.width();
    const int fullHeight = raster_.height();
    raster_.resize(1, 1);
    raster_.invalidate();
    const bool shrunk = bindTarget();
    raster_.resize(fullWidth, fullHeight);
    raster_.invalidate();
    const bool released = endFrame();
    return released && shrunk;
}

SurfaceSnapshot OpenGLSurface::snapshot() const {
    auto* self = const_cast<OpenGLSurface*>(this);
    if (!frameShown_ || raster_.targetDirty())
        return {};
    const bool wasCurrent = context_ && wglGetCurrentContext() == asContext(context_);
    if (!self->beginFrame())
        return {};
    SurfaceSnapshot shot;
    BindFramebufferFunction bindFramebuffer = bindFramebufferEntry();
    const int width = raster_.width();
    const int height = raster_.height();
    if (bindFramebuffer || !presenter_) {
        std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0u);
        while (glGetError() != GL_NO_ERROR) {
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        if (presenter_) {
            GLint previous = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
            bindFramebuffer(GL_FRAMEBUFFER, presenter_->framebuffer);
            glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            const GLenum error = glGetError();
            bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            if (error == GL_NO_ERROR) {
                flipRows(pixels, width, height);  // framebuffer rows run bottom-up
                shot = {width, height, std::move(pixels)};
            }
        } else {
            // The window's back buffer is undefined after SwapBuffers; the frame texture holds what was shown,
            // top row first.
            glBindTexture(GL_TEXTURE_2D, texture_);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            if (glGetError() == GL_NO_ERROR)
                shot = {width, height, std::move(pixels)};
        }
    }
    if (!wasCurrent)
        self->endFrame();
    return shot;
}

bool compositionPresenterAvailable() {
    static const bool available = [] {
        const wchar_t* reason = nullptr;
        HMODULE dcomp = LoadLibraryExW(L"dcomp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // A refused device ends the probe before it loads the OpenGL stack, which would stay loaded.
        if (!dcomp || !GetProcAddress(dcomp, "DCompositionCreateDevice") || compositionDeviceRefused())
            reason = L"dcomp";
        bool interop = false;
        if (!reason) {
            HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
            HDC dc = probe ? GetDC(probe) : nullptr;
            if (dc && configurePixelFormat(dc)) {
                HGLRC previousContext = wglGetCurrentContext();
                HDC previousDc = wglGetCurrentDC();
                if (HGLRC context = wglCreateContext(dc)) {
                    if (wglMakeCurrent(dc, context))
                        interop = compositionEntryPointsAvailable();
                    wglMakeCurrent(previousDc, previousContext);
                    wglDeleteContext(context);
                }
            }
            if (dc)
                ReleaseDC(probe, dc);
            if (probe)
                DestroyWindow(probe);
        }
        if (reason)
            renderlog::error("[Composition] DirectComposition is not available (dcomp.dll)");
        else if (!interop)
            renderlog::error("[Composition] Driver does not expose WGL/D3D11 interop");
        return !reason && interop;
    }();
    return available;
}

}  // namespace lumo
