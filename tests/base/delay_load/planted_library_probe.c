/* A program that delay-loads mswsock.dll (delayed::mswsock, as the program's sockets do) and sits in a folder
 * beside a planted mswsock.dll of its own (planted_mswsock.c). mswsock is no KnownDLL, so only the delay-load
 * helper's search keeps the planted file out. The exit code says which file supplied the library after the
 * first call of one of its functions: 0 the system folder, 2 another folder (the planted file), 3 none, 4 the
 * system folder could not be read. */
#include <windows.h>
#include <winsock2.h>

#include <mswsock.h>
#include <wchar.h>

int main(void) {
    /* Room for a local and a remote address, as an accepted connection's buffer holds them. */
    char buffer[2 * (sizeof(struct sockaddr_in) + 16)] = {0};
    struct sockaddr* local = NULL;
    struct sockaddr* remote = NULL;
    int localSize = 0;
    int remoteSize = 0;
    GetAcceptExSockaddrs(buffer, 0, sizeof(struct sockaddr_in) + 16, sizeof(struct sockaddr_in) + 16, &local,
                         &localSize, &remote, &remoteSize);
    HMODULE module = GetModuleHandleW(L"mswsock.dll");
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
