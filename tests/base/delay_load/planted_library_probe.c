/* A program that delay-loads shlwapi.dll (delayed::shlwapi) and sits in a folder beside a planted
 * shlwapi.dll of its own (planted_shlwapi.c). Its exit code says which file supplied the library after
 * the first call of one of its functions: 0 the system folder, 2 another folder (the planted file),
 * 3 none, 4 the system folder could not be read. */
#include <windows.h>

#include <shlwapi.h>
#include <wchar.h>

int main(void) {
    PathIsRelativeW(L"relative");
    HMODULE module = GetModuleHandleW(L"shlwapi.dll");
    if (module == NULL) {
        return 3;
    }
    wchar_t loaded[MAX_PATH];
    wchar_t system[MAX_PATH];
    const DWORD loadedLength = GetModuleFileNameW(module, loaded, MAX_PATH);
    const UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
    if (loadedLength == 0 || systemLength == 0 || systemLength >= MAX_PATH) {
        return 4;
    }
    const int inSystemFolder = loadedLength > systemLength && _wcsnicmp(loaded, system, systemLength) == 0 &&
                               loaded[systemLength] == L'\\' && wcschr(loaded + systemLength + 1, L'\\') == NULL;
    return inSystemFolder ? 0 : 2;
}
