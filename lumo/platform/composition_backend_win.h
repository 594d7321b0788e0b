#pragma once
// The presenter of composition-only windows (no redirection bitmap): OpenGL draws into a framebuffer whose
// colour texture shares storage with a Direct3D 11 texture (WGL_NV_DX_interop); each frame is copied, flipped
// to top-down rows, into a premultiplied flip-model swap chain that a DirectComposition visual shows as the
// window's content. Every operation runs on the thread where the owning surface's OpenGL context is current.

#include <windows.h>

#include <d3d11.h>
#include <dcomp.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace lumo {

struct CompositionBackend {
    // OpenGL entry points loaded with wglGetProcAddress.
    HANDLE(WINAPI* dxOpenDevice)(void* dxDevice) = nullptr;
    BOOL(WINAPI* dxCloseDevice)(HANDLE device) = nullptr;
    HANDLE(WINAPI* dxRegisterObject)(HANDLE device, void* dxObject, GLuint name, GLenum type, GLenum access) = nullptr;
    BOOL(WINAPI* dxUnregisterObject)(HANDLE device, HANDLE object) = nullptr;
    BOOL(WINAPI* dxLockObjects)(HANDLE device, GLint count, HANDLE* objects) = nullptr;
    BOOL(WINAPI* dxUnlockObjects)(HANDLE device, GLint count, HANDLE* objects) = nullptr;
    void(APIENTRY* genFramebuffers)(GLsizei n, GLuint* names) = nullptr;
    void(APIENTRY* deleteFramebuffers)(GLsizei n, const GLuint* names) = nullptr;
    void(APIENTRY* bindFramebuffer)(GLenum target, GLuint name) = nullptr;
    void(APIENTRY* framebufferTexture2D)(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                         GLint level) = nullptr;
    GLenum(APIENTRY* checkFramebufferStatus)(GLenum target) = nullptr;

    // The composition objects below are owned: they are released with the backend whether or not an
    // OpenGL context can be made current then (a destroyed window's cannot).
    HANDLE interopDevice = nullptr;
    HANDLE interopObject = nullptr;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    bool locked = false;
    int width = 0;
    int height = 0;

    Microsoft::WRL::ComPtr<ID3D11Device> device;
    Microsoft::WRL::ComPtr<ID3D11DeviceContext> context;
    Microsoft::WRL::ComPtr<IDXGISwapChain1> swapChain;
    Microsoft::WRL::ComPtr<IDCompositionDevice> compositionDevice;
    Microsoft::WRL::ComPtr<IDCompositionTarget> target;
    Microsoft::WRL::ComPtr<IDCompositionVisual> visual;
    Microsoft::WRL::ComPtr<ID3D11Texture2D> sharedTexture;
    Microsoft::WRL::ComPtr<ID3D11ShaderResourceView> input;
    Microsoft::WRL::ComPtr<ID3D11RenderTargetView> output;
    Microsoft::WRL::ComPtr<ID3D11VertexShader> vertexShader;
    Microsoft::WRL::ComPtr<ID3D11PixelShader> pixelShader;
    Microsoft::WRL::ComPtr<ID3D11SamplerState> sampler;
};

// Builds every object and the first targets; false (logged) on any failure.
bool createCompositionBackend(CompositionBackend& backend, HWND window, int width, int height);
// Makes the targets match the size; true without work when they already do and the texture is registered.
bool resizeCompositionBackend(CompositionBackend& backend, int width, int height);
bool lockCompositionTexture(CompositionBackend& backend);
bool unlockCompositionTexture(CompositionBackend& backend);
// Copies the finished OpenGL frame into the swap chain and presents it (unlocking first).
bool presentCompositionFrame(CompositionBackend& backend);
// Frees the per-size targets. The OpenGL names and the interop registration are freed only when glCurrent (the
// surface's context is current on this thread); the Direct3D objects always.
void releaseCompositionTargets(CompositionBackend& backend, bool glCurrent = true);
// Detaches the visual and frees every object; the OpenGL side only when glCurrent, as above.
void destroyCompositionBackend(CompositionBackend& backend, bool glCurrent = true);
// True for a success code; otherwise logs "[Composition] {step} failed HRESULT=0x{code}" and returns false.
bool checkCompositionResult(HRESULT result, const char* step);

// The presenter's blit shaders as compiled code, made once per process: the first call compiles them, every
// later one (on any thread) waits for that and shares the code. Not ready (logged once) where they cannot be
// compiled.
struct BlitShaderCode {
    std::vector<std::uint8_t> vertex;
    std::vector<std::uint8_t> pixel;
    bool ready = false;
};
const BlitShaderCode& blitShaderCode();
// How many times the shaders were compiled in this process (0 or 1).
int blitShaderCompilations();

// Whether the driver offers all of the presenter's OpenGL entry points; needs a current context. Does not log.
bool compositionEntryPointsAvailable();

// Whether the system refuses a composition device outright, asked without a rendering device and so
// without loading a graphics stack (a system that cannot be asked so, before Windows 8.1, is not
// counted as refusing). Where it refuses, probing the driver's OpenGL interop is pointless. Does not log.
bool compositionDeviceRefused();

}  // namespace lumo
