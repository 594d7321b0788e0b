/* A stand-in shlwapi.dll planted beside planted_library_probe.c's program: it exports the one function
 * the probe calls, so a program that loads it keeps running and can tell which file it got. */
#include <windows.h>

__declspec(dllexport) BOOL WINAPI PathIsRelativeW(const wchar_t* path) {
    (void)path;
    return TRUE;
}
