#include "overlays/shared/capture_exclusion_win.h"

#include <optional>

#include "app/telemetry/telemetry_platform.h"
#include "app/util/debug_log.h"
#include "base/module_function_win.h"
#include "overlays/shared/floating_window_rules.h"

namespace quorv {

namespace {

#ifndef WDA_EXCLUDEFROMCAPTURE
constexpr DWORD WDA_EXCLUDEFROMCAPTURE = 0x00000011;
#endif

using SetAffinityFn = BOOL(WINAPI*)(HWND, DWORD);
using GetAffinityFn = BOOL(WINAPI*)(HWND, DWORD*);

HMODULE User32() {
    return GetModuleHandleW(L"user32.dll");
}

bool SystemOffersExclusion() {
    static const bool offered = [] {
        const std::optional<OsVersionNumbers> version = ReadOsVersionNumbers();
        return version && SystemExcludesFromCapture(version->major, version->build);
    }();
    return offered;
}

}  // namespace

bool ExcludedFromCapture(HWND window) {
    static const auto get = base::ModuleFunction<GetAffinityFn>(User32(), "GetWindowDisplayAffinity");
    DWORD affinity = 0;
    return get != nullptr && window != nullptr && get(window, &affinity) && affinity == WDA_EXCLUDEFROMCAPTURE;
}

bool ExcludeFromCapture(HWND window) {
    static const auto set = base::ModuleFunction<SetAffinityFn>(User32(), "SetWindowDisplayAffinity");
    if (window == nullptr || set == nullptr || !SystemOffersExclusion())
        return false;
    if (!set(window, WDA_EXCLUDEFROMCAPTURE)) {
        LogFormat("[Floating] the window cannot be left out of captures: {}", GetLastError());
        return false;
    }
    return ExcludedFromCapture(window);
}

}  // namespace quorv
