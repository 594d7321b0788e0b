#pragma once
// A function of a system library looked up at run time: one the toolchain's import libraries lack, or one
// that older systems do not have.

#include <windows.h>

namespace base {

// A system library loaded from the system folder only (never from the program's folder or the current
// one, where a planted library of the same name would be picked up); null when it cannot be loaded.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The exported function `name` of a loaded module as a pointer of type Fn; null when the module is null
// or does not export it.
template <typename Fn>
Fn ModuleFunction(HMODULE module, const char* name) {
    return module != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace base
