/* A stand-in mswsock.dll planted beside planted_library_probe.c's program: it exports the one function the
 * probe calls, so a program that loads it keeps running and can tell which file it got. mswsock is no
 * KnownDLL: Windows itself would load a copy from the program's folder first. */
#include <windows.h>
#include <winsock2.h>

__declspec(dllexport) void WINAPI
    GetAcceptExSockaddrs(PVOID buffer, DWORD receiveLength, DWORD localLength, DWORD remoteLength,
                         struct sockaddr** local, LPINT localSize, struct sockaddr** remote, LPINT remoteSize) {
    (void)buffer;
    (void)receiveLength;
    (void)localLength;
    (void)remoteLength;
    *local = NULL;
    *remote = NULL;
    *localSize = 0;
    *remoteSize = 0;
}
