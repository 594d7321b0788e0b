#pragma once
// Whether the tests run under Wine: Wine's ntdll exports wine_get_version, Windows' does not. A test whose
// outcome differs there (a system component Wine lacks) expects Windows' behaviour unless this says Wine,
// so the same suite is right on a Windows runner. Header only: the test programs of several folders use it.

#include <windows.h>

namespace quorv::test_support {

inline bool RunningUnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

}  // namespace quorv::test_support
