#include "app/util/winhttp_session_win.h"

namespace quorv {

HINTERNET OpenWinHttpSessionWith(const WinHttpOpener& open) {
    HINTERNET session = open(WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY);
    if (session == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        session = open(WINHTTP_ACCESS_TYPE_DEFAULT_PROXY);
    }
    return session;
}

HINTERNET OpenWinHttpSession(const wchar_t* userAgent) {
    return OpenWinHttpSessionWith([userAgent](DWORD accessType) {
        return WinHttpOpen(userAgent, accessType, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    });
}

}  // namespace quorv
