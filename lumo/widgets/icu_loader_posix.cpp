#include <dlfcn.h>

#include <string>

#include "lumo/widgets/graphemes.h"

namespace lumo {

namespace {

// Debian installs the ICU common library under its major version only; the entry points carry the same
// version as a suffix. The library stays loaded until the process ends.
constexpr int kNewestIcuVersion = 99;
constexpr int kOldestIcuVersion = 50;

void* versionedSymbol(void* module, const char* name, int version) {
    if (void* plain = dlsym(module, name))
        return plain;
    return dlsym(module, (std::string(name) + "_" + std::to_string(version)).c_str());
}

}  // namespace

IcuBreakApi loadIcuBreakApi() {
    IcuBreakApi api;
    for (int version = kNewestIcuVersion; version >= kOldestIcuVersion; --version) {
        void* module = dlopen(("libicuuc.so." + std::to_string(version)).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            continue;
        api.module = module;
        api.open = reinterpret_cast<UbrkOpenFn>(versionedSymbol(module, "ubrk_open", version));
        api.next = reinterpret_cast<UbrkNextFn>(versionedSymbol(module, "ubrk_next", version));
        api.close = reinterpret_cast<UbrkCloseFn>(versionedSymbol(module, "ubrk_close", version));
        break;
    }
    return api;
}

}  // namespace lumo
