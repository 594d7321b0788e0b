#include <windows.h>

#include "app/util/debug_log.h"
#include "base/module_function_win.h"
#include "shell/startup_win.h"

namespace quorv {
namespace {

// The manifest sets per-monitor-v2 awareness before any code runs; the calls below are the fallback
// where it was not applied (and would fail, the awareness being set already).
bool ManifestMadePerMonitorV2() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using GetContextFn = HANDLE(WINAPI*)();
    using EqualFn = BOOL(WINAPI*)(HANDLE, HANDLE);
    auto getContext = base::ModuleFunction<GetContextFn>(user32, "GetThreadDpiAwarenessContext");
    auto equal = base::ModuleFunction<EqualFn>(user32, "AreDpiAwarenessContextsEqual");
    return getContext != nullptr && equal != nullptr &&
           equal(getContext(), reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) != FALSE;
}

bool TryPerMonitorV2() {
    HMODULE user32 = base::LoadSystemLibrary(L"user32.dll");
    if (user32 == nullptr) {
        return false;
    }
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    auto setContext = base::ModuleFunction<SetContextFn>(user32, "SetProcessDpiAwarenessContext");
    const bool ok = setContext != nullptr && setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) != FALSE;
    FreeLibrary(user32);
    return ok;
}

bool TryPerMonitor() {
    HMODULE shcore = base::LoadSystemLibrary(L"shcore.dll");
    if (shcore == nullptr) {
        return false;
    }
    using SetAwarenessFn = HRESULT(WINAPI*)(int);
    auto setAwareness = base::ModuleFunction<SetAwarenessFn>(shcore, "SetProcessDpiAwareness");
    const bool ok = setAwareness != nullptr && SUCCEEDED(setAwareness(2));
    FreeLibrary(shcore);
    return ok;
}

}  // namespace

void EnableDpiAwareness() {
    if (ManifestMadePerMonitorV2()) {
        Log("[Startup] DPI awareness: per monitor v2 (manifest)");
        return;
    }
    if (TryPerMonitorV2()) {
        Log("[Startup] DPI awareness: per monitor v2");
        return;
    }
    if (TryPerMonitor()) {
        Log("[Startup] DPI awareness: per monitor");
        return;
    }
    if (SetProcessDPIAware()) {
        Log("[Startup] DPI awareness: system");
    }
}

}  // namespace quorv
