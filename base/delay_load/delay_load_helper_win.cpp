// What every program that delay-loads system libraries (base/delay_load/delay_load.cmake) links as an
// object of its own: a register-saving wrapper of the C runtime's delay-load helper, a notification hook
// that loads each library from the system folder, and a failure hook that names what could not be loaded.
//
// The first call of each delay-loaded function goes through a thunk made by binutils' dlltool, which
// calls __delayLoadHelper2 (MinGW-w64's C runtime) to load the library and look the function up. That
// thunk keeps the integer argument registers across the helper but not xmm0-xmm3, which carry the
// floating-point arguments (glColor4f, D2D1MakeRotateMatrix, most GDI+ drawing calls): the helper and the
// loader under it use them, and such a first call got garbage arguments. The linker sends the thunks'
// calls (--wrap=__delayLoadHelper2) to the wrapper below, which keeps those registers too.
//
// Every delay-loaded library is a system library, so the notification hook loads it from the system folder
// only (LOAD_LIBRARY_SEARCH_SYSTEM32): the helper's own LoadLibraryA searches the program's folder first,
// where a library of the same name planted beside a downloaded copy of the program would be loaded instead.
//
// When a library cannot be loaded or lacks a function, the hook writes the library's and the function's
// names to the debug output (the program's log) and the C runtime's helper then raises exception
// 0xC06D007E (library) or 0xC06D007F (function), which ends the program: only system libraries present
// on every supported Windows version are delay-loaded, so this means a damaged system.

#include <windows.h>

#include <delayimp.h>

#include <cstdio>

namespace {

FARPROC WINAPI LoadFromSystemFolder(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) {
        return nullptr;
    }
    // A null result lets the helper go on with its own LoadLibraryA, whose failure path names the library;
    // the program's start restricts that search to the system folder too (SetDefaultDllDirectories).
    return reinterpret_cast<FARPROC>(LoadLibraryExA(info->szDll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

FARPROC WINAPI LogDelayLoadFailure(unsigned notification, PDelayLoadInfo info) {
    if (info == nullptr || (notification != dliFailLoadLib && notification != dliFailGetProc)) {
        return nullptr;
    }
    char function[64];
    if (info->dlp.fImportByName) {
        std::snprintf(function, sizeof(function), "%s", info->dlp.szProcName);
    } else {
        std::snprintf(function, sizeof(function), "#%lu", static_cast<unsigned long>(info->dlp.dwOrdinal));
    }
    char line[256];
    if (notification == dliFailLoadLib) {
        std::snprintf(line, sizeof(line), "[DelayLoad] cannot load %s (error %lu), needed for %s; the program ends\n",
                      info->szDll, static_cast<unsigned long>(info->dwLastError), function);
    } else {
        std::snprintf(line, sizeof(line), "[DelayLoad] %s has no function %s (error %lu); the program ends\n",
                      info->szDll, function, static_cast<unsigned long>(info->dwLastError));
    }
    OutputDebugStringA(line);
    return nullptr;  // the helper raises its exception
}

}  // namespace

// Defined here, the C runtime's own (empty) definitions are not linked; constant-initialised, so they are in
// place for delay-loaded calls made by static initialisers too.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = &LoadFromSystemFolder;
PfnDliHook __pfnDliFailureHook2 = &LogDelayLoadFailure;
}

// __wrap___delayLoadHelper2(descriptor, import slot) -> the function: saves xmm0-xmm3 around the C
// runtime's helper. On entry the stack is 8 bytes off 16-byte alignment; 0x68 bytes restore it and hold
// the shadow space (0x00-0x1f) and the four registers (0x20-0x5f).
asm(R"(
    .text
    .globl __wrap___delayLoadHelper2
    .def __wrap___delayLoadHelper2; .scl 2; .type 32; .endef
    .seh_proc __wrap___delayLoadHelper2
__wrap___delayLoadHelper2:
    subq $0x68, %rsp
    .seh_stackalloc 0x68
    .seh_endprologue
    movdqu %xmm0, 0x20(%rsp)
    movdqu %xmm1, 0x30(%rsp)
    movdqu %xmm2, 0x40(%rsp)
    movdqu %xmm3, 0x50(%rsp)
    call __real___delayLoadHelper2
    movdqu 0x20(%rsp), %xmm0
    movdqu 0x30(%rsp), %xmm1
    movdqu 0x40(%rsp), %xmm2
    movdqu 0x50(%rsp), %xmm3
    addq $0x68, %rsp
    ret
    .seh_endproc
)");
