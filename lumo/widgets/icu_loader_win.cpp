#include <windows.h>

#include <cstdlib>

#include "base/module_function_win.h"
#include "lumo/widgets/graphemes.h"

namespace lumo {

namespace {

HMODULE loadedIcu = nullptr;

template <typename Fn>
Fn entryPoint(HMODULE module, const char* name) {
    return base::ModuleFunction<Fn>(module, name);
}

}  // namespace

IcuBreakApi loadIcuBreakApi() {
    IcuBreakApi api;
    HMODULE module = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        return api;
    api.module = module;
    api.open = entryPoint<UbrkOpenFn>(module, "ubrk_open");
    api.next = entryPoint<UbrkNextFn>(module, "ubrk_next");
    api.close = entryPoint<UbrkCloseFn>(module, "ubrk_close");
    loadedIcu = module;
    std::atexit([] { FreeLibrary(loadedIcu); });
    return api;
}

}  // namespace lumo
