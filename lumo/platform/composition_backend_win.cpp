#include "lumo/platform/composition_backend_win.h"

#include <d3dcompiler.h>

#include <GL/glext.h>
#include <GL/wglext.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cstring>

#include "base/module_function_win.h"
#include "lumo/core/logging.h"
#include "lumo/platform/gpu_support.h"
#include "lumo/platform/render_log.h"

namespace lumo {
namespace {

// System libraries are looked up in the system folder only, never next to the program.
HMODULE systemLibrary(const wchar_t* name) {
    HMODULE module = GetModuleHandleW(name);
    return module ? module : LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <typename Function>
Function systemFunction(const wchar_t* library, const char* name) {
    return base::ModuleFunction<Function>(systemLibrary(library), name);
}

using CreateDeviceFunction = HRESULT(WINAPI*)(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT, const D3D_FEATURE_LEVEL*,
                                              UINT, UINT, ID3D11Device**, D3D_FEATURE_LEVEL*, ID3D11DeviceContext**);
using CreateCompositionFunction = HRESULT(WINAPI*)(IDXGIDevice*, REFIID, void**);
using CompileFunction = HRESULT(WINAPI*)(const void*, SIZE_T, const char*, const D3D_SHADER_MACRO*, ID3DInclude*,
                                         const char*, const char*, UINT, UINT, ID3DBlob**, ID3DBlob**);

constexpr char kBlitShader[] = R"(
Texture2D image : register(t0);
SamplerState imageSampler : register(s0);
struct VertexOut {
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
VertexOut vertexMain(uint id : SV_VertexID) {
    VertexOut o;
    o.uv = float2((id << 1) & 2, id & 2);
    o.position = float4(o.uv.x * 2 - 1, 1 - o.uv.y * 2, 0, 1);
    return o;
}
float4 pixelMain(VertexOut i) : SV_Target {
    return image.Sample(imageSampler, float2(i.uv.x, 1 - i.uv.y));
}
)";

template <typename T>
void release(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

template <typename T>
void release(Microsoft::WRL::ComPtr<T>& object) {
    object.Reset();
}

template <typename Function>
bool loadEntryPoint(Function& slot, const char* name) {
    void* proc = reinterpret_cast<void*>(wglGetProcAddress(name));
    if (glProcMissing(proc)) {
        slot = nullptr;
        return false;
    }
    slot = reinterpret_cast<Function>(proc);
    return true;
}

bool loadEntryPoints(CompositionBackend& b) {
    bool all = true;
    all &= loadEntryPoint(b.dxOpenDevice, "wglDXOpenDeviceNV");
    all &= loadEntryPoint(b.dxCloseDevice, "wglDXCloseDeviceNV");
    all &= loadEntryPoint(b.dxRegisterObject, "wglDXRegisterObjectNV");
    all &= loadEntryPoint(b.dxUnregisterObject, "wglDXUnregisterObjectNV");
    all &= loadEntryPoint(b.dxLockObjects, "wglDXLockObjectsNV");
    all &= loadEntryPoint(b.dxUnlockObjects, "wglDXUnlockObjectsNV");
    all &= loadEntryPoint(b.genFramebuffers, "glGenFramebuffers");
    all &= loadEntryPoint(b.deleteFramebuffers, "glDeleteFramebuffers");
    all &= loadEntryPoint(b.bindFramebuffer, "glBindFramebuffer");
    all &= loadEntryPoint(b.framebufferTexture2D, "glFramebufferTexture2D");
    all &= loadEntryPoint(b.checkFramebufferStatus, "glCheckFramebufferStatus");
    return all;
}

std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool compileShader(CompileFunction compile, const char* entry, const char* profile, const char* step,
                   std::vector<std::uint8_t>& code) {
    ID3DBlob* blob = nullptr;
    ID3DBlob* errors = nullptr;
    const HRESULT hr =
        compile(kBlitShader, std::strlen(kBlitShader), nullptr, nullptr, nullptr, entry, profile, 0, 0, &blob, &errors);
    release(errors);
    if (SUCCEEDED(hr) && blob) {
        const auto* bytes = static_cast<const std::uint8_t*>(blob->GetBufferPointer());
        code.assign(bytes, bytes + blob->GetBufferSize());
    }
    release(blob);
    return checkCompositionResult(hr, step);
}

std::atomic<int> shaderCompilations{0};

BlitShaderCode compileBlitShaders() {
    ++shaderCompilations;
    BlitShaderCode code;
    auto compile = systemFunction<CompileFunction>(L"d3dcompiler_47.dll", "D3DCompile");
    if (!compile) {
        checkCompositionResult(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), "CompileVertex");
        return code;
    }
    code.ready = compileShader(compile, "vertexMain", "vs_4_0", "CompileVertex", code.vertex) &&
                 compileShader(compile, "pixelMain", "ps_4_0", "CompilePixel", code.pixel);
    return code;
}

}  // namespace

const BlitShaderCode& blitShaderCode() {
    static const BlitShaderCode code = compileBlitShaders();
    return code;
}

int blitShaderCompilations() {
    return shaderCompilations.load();
}

void prepareCompositionShaders() {
    // Only where a composition presenter can be made at all: elsewhere the compiler is never loaded.
    HMODULE dcomp = systemLibrary(L"dcomp.dll");
    if (!dcomp || !GetProcAddress(dcomp, "DCompositionCreateDevice") || compositionDeviceRefused())
        return;
    blitShaderCode();
}

bool checkCompositionResult(HRESULT result, const char* step) {
    if (SUCCEEDED(result))
        return true;
    renderlog::error(compositionFailureText(step, static_cast<std::uint32_t>(result)));
    return false;
}

bool compositionEntryPointsAvailable() {
    CompositionBackend probe;
    return loadEntryPoints(probe);
}

bool compositionDeviceRefused() {
    using CreateDevice2Function = HRESULT(WINAPI*)(IUnknown*, REFIID, void**);
    auto create = systemFunction<CreateDevice2Function>(L"dcomp.dll", "DCompositionCreateDevice2");
    if (!create)
        return false;
    Microsoft::WRL::ComPtr<IDCompositionDevice2> device;
    return FAILED(create(nullptr, __uuidof(IDCompositionDevice2), reinterpret_cast<void**>(device.GetAddressOf())));
}

bool createCompositionBackend(CompositionBackend& b, HWND window, int width, int height) {
    if (!loadEntryPoints(b)) {
        renderlog::error("[Composition] Driver does not expose WGL/D3D11 interop");
        return false;
    }
    release(b.context);
    release(b.device);
    auto createDevice = systemFunction<CreateDeviceFunction>(L"d3d11.dll", "D3D11CreateDevice");
    if (!checkCompositionResult(
            createDevice ? createDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                                        nullptr, 0, 7, &b.device, nullptr, &b.context)
                         : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND),
            "CreateDevice"))
        return false;
    b.interopDevice = b.dxOpenDevice(b.device.Get());
    if (!b.interopDevice) {
        renderlog::error(fmt::format("[Composition] wglDXOpenDeviceNV failed error={}", GetLastError()));
        return false;
    }
    IDXGIDevice1* dxgiDevice = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory2* factory = nullptr;
    bool ok = false;
    do {
        if (!checkCompositionResult(
                b.device->QueryInterface(__uuidof(IDXGIDevice1), reinterpret_cast<void**>(&dxgiDevice)),
                "Query DXGI device"))
            break;
        if (!checkCompositionResult(dxgiDevice->GetAdapter(&adapter), "GetAdapter"))
            break;
        if (!checkCompositionResult(adapter->GetParent(__uuidof(IDXGIFactory2), reinterpret_cast<void**>(&factory)),
                                    "GetFactory"))
            break;
        if (!checkCompositionResult(dxgiDevice->SetMaximumFrameLatency(1), "SetMaximumFrameLatency"))
            break;
        DXGI_SWAP_CHAIN_DESC1 desc{};
        desc.Width = static_cast<UINT>(width);
        desc.Height = static_cast<UINT>(height);
        desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc.Stereo = FALSE;
        desc.SampleDesc.Count = 1;
        desc.SampleDesc.Quality = 0;
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 2;
        desc.Scaling = DXGI_SCALING_STRETCH;
        desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
        desc.AlphaMode = DXGI_ALPHA_MODE_PREMULTIPLIED;
        desc.Flags = 0;
        if (!checkCompositionResult(
                factory->CreateSwapChainForComposition(b.device.Get(), &desc, nullptr, &b.swapChain),
                "CreateSwapChain"))
            break;
        // Loaded at run time: the program still starts on systems without DirectComposition.
        auto createComposition = systemFunction<CreateCompositionFunction>(L"dcomp.dll", "DCompositionCreateDevice");
        if (!checkCompositionResult(
                createComposition
                    ? createComposition(dxgiDevice, __uuidof(IDCompositionDevice),
                                        reinterpret_cast<void**>(b.compositionDevice.ReleaseAndGetAddressOf()))
                    : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND),
                "CreateComposition"))
            break;
        if (!checkCompositionResult(b.compositionDevice->CreateTargetForHwnd(window, TRUE, &b.target), "CreateTarget"))
            break;
        if (!checkCompositionResult(b.compositionDevice->CreateVisual(&b.visual), "CreateVisual"))
            break;
        if (!checkCompositionResult(b.visual->SetContent(b.swapChain.Get()), "SetContent"))
            break;
        if (!checkCompositionResult(b.target->SetRoot(b.visual.Get()), "SetRoot"))
            break;
        if (!checkCompositionResult(b.compositionDevice->Commit(), "Commit"))
            break;
        // Compiled once per process (usually ahead, on a thread of the program's start); each device makes
        // its shader objects from the shared code.
        const BlitShaderCode& code = blitShaderCode();
        if (!code.ready)
            break;
        if (!checkCompositionResult(
                b.device->CreateVertexShader(code.vertex.data(), code.vertex.size(), nullptr, &b.vertexShader),
                "CreateVertexShader"))
            break;
        if (!checkCompositionResult(
                b.device->CreatePixelShader(code.pixel.data(), code.pixel.size(), nullptr, &b.pixelShader),
                "CreatePixelShader"))
            break;
        D3D11_SAMPLER_DESC sampler{};
        sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        sampler.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
        sampler.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
        sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        sampler.MaxLOD = FLT_MAX;
        if (!checkCompositionResult(b.device->CreateSamplerState(&sampler, &b.sampler), "CreateSampler"))
            break;
        ok = true;
    } while (false);
    release(factory);
    release(adapter);
    release(dxgiDevice);
    if (!ok)
        return false;
    return resizeCompositionBackend(b, width, height);
}

bool resizeCompositionBackend(CompositionBackend& b, int width, int height) {
    if (width == b.width && height == b.height && b.interopObject)
        return true;
    releaseCompositionTargets(b);
    if (!b.swapChain || !b.device)
        return false;
    if (!checkCompositionResult(
            b.swapChain->ResizeBuffers(2, static_cast<UINT>(width), static_cast<UINT>(height), DXGI_FORMAT_UNKNOWN, 0),
            "ResizeBuffers"))
        return false;
    ID3D11Texture2D* backBuffer = nullptr;
    if (!checkCompositionResult(
            b.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&backBuffer)), "GetBuffer"))
        return false;
    const bool outputMade =
        checkCompositionResult(b.device->CreateRenderTargetView(backBuffer, nullptr, &b.output), "CreateOutput");
    release(backBuffer);
    if (!outputMade)
        return false;
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = static_cast<UINT>(width);
    desc.Height = static_cast<UINT>(height);
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    if (!checkCompositionResult(b.device->CreateTexture2D(&desc, nullptr, &b.sharedTexture), "CreateSharedTexture"))
        return false;
    if (!checkCompositionResult(b.device->CreateShaderResourceView(b.sharedTexture.Get(), nullptr, &b.input),
                                "CreateInput"))
        return false;
    glGenTextures(1, &b.texture);
    b.interopObject =
        b.dxRegisterObject(b.interopDevice, b.sharedTexture.Get(), b.texture, GL_TEXTURE_2D, WGL_ACCESS_READ_WRITE_NV);
    if (!b.interopObject || !lockCompositionTexture(b))
        return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    b.genFramebuffers(1, &b.framebuffer);
    b.bindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    b.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.texture, 0);
    const GLenum status = b.checkFramebufferStatus(GL_FRAMEBUFFER);
    b.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    b.width = width;
    b.height = height;
    return status == GL_FRAMEBUFFER_COMPLETE;
}

bool lockCompositionTexture(CompositionBackend& b) {
    if (b.locked)
        return true;
    if (b.interopObject && b.dxLockObjects && b.dxLockObjects(b.interopDevice, 1, &b.interopObject)) {
        b.locked = true;
        return true;
    }
    b.locked = false;
    return false;
}

bool unlockCompositionTexture(CompositionBackend& b) {
    if (!b.locked)
        return true;
    if (!b.dxUnlockObjects || !b.dxUnlockObjects(b.interopDevice, 1, &b.interopObject))
        return false;
    b.locked = false;
    return true;
}

bool presentCompositionFrame(CompositionBackend& b) {
    spdlog::logger* perf = getLogger("composition.perf");
    const bool timing = perf && perf->should_log(spdlog::level::debug);
    const std::int64_t t0 = timing ? nowNanoseconds() : 0;
    if (!unlockCompositionTexture(b))
        return false;
    const std::int64_t t1 = timing ? nowNanoseconds() : 0;
    if (!b.context || !b.output || !b.swapChain)
        return false;
    b.context->OMSetRenderTargets(1, b.output.GetAddressOf(), nullptr);
    D3D11_VIEWPORT viewport{0.0f, 0.0f, static_cast<float>(b.width), static_cast<float>(b.height), 0.0f, 1.0f};
    b.context->RSSetViewports(1, &viewport);
    b.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    b.context->VSSetShader(b.vertexShader.Get(), nullptr, 0);
    b.context->PSSetShader(b.pixelShader.Get(), nullptr, 0);
    b.context->PSSetShaderResources(0, 1, b.input.GetAddressOf());
    b.context->PSSetSamplers(0, 1, b.sampler.GetAddressOf());
    b.context->Draw(3, 0);
    ID3D11ShaderResourceView* none = nullptr;
    b.context->PSSetShaderResources(0, 1, &none);
    const std::int64_t t2 = timing ? nowNanoseconds() : 0;
    const bool presented = checkCompositionResult(b.swapChain->Present(1, 0), "Present");
    if (timing) {
        const std::int64_t t3 = nowNanoseconds();
        perf->debug("[CompositionTiming] unlock={:.3f}ms draw={:.3f}ms present={:.3f}ms", (t1 - t0) / 1e6,
                    (t2 - t1) / 1e6, (t3 - t2) / 1e6);
    }
    return presented;
}

void releaseCompositionTargets(CompositionBackend& b, bool glCurrent) {
    if (glCurrent) {
        unlockCompositionTexture(b);
        if (b.interopObject && b.dxUnregisterObject)
            b.dxUnregisterObject(b.interopDevice, b.interopObject);
        if (b.framebuffer && b.deleteFramebuffers)
            b.deleteFramebuffers(1, &b.framebuffer);
        if (b.texture)
            glDeleteTextures(1, &b.texture);
    }
    if (b.context)
        b.context->ClearState();
    b.interopObject = nullptr;
    b.locked = false;
    b.framebuffer = 0;
    b.texture = 0;
    release(b.input);
    release(b.sharedTexture);
    release(b.output);
    b.width = 0;
    b.height = 0;
}

void destroyCompositionBackend(CompositionBackend& b, bool glCurrent) {
    releaseCompositionTargets(b, glCurrent);
    if (glCurrent && b.interopDevice && b.dxCloseDevice)
        b.dxCloseDevice(b.interopDevice);
    b.interopDevice = nullptr;
    if (b.visual)
        b.visual->SetContent(nullptr);
    if (b.target)
        b.target->SetRoot(nullptr);
    if (b.compositionDevice)
        b.compositionDevice->Commit();
    release(b.sampler);
    release(b.pixelShader);
    release(b.vertexShader);
    release(b.visual);
    release(b.target);
    release(b.compositionDevice);
    release(b.swapChain);
    release(b.context);
    release(b.device);
}

}  // namespace lumo
