#pragma once
// The one way the program opens a WinHTTP session: with the user's proxy. WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY
// follows the system's proxy settings, an automatic configuration script included (Windows 8.1 and later);
// where it is refused as an unknown access type, the session falls back to WinHTTP's own default proxy.

#include <windows.h>

#include <winhttp.h>

#include <functional>

namespace quorv {

using WinHttpOpener = std::function<HINTERNET(DWORD accessType)>;

// A synchronous session with the user agent, or null (GetLastError() says why).
HINTERNET OpenWinHttpSession(const wchar_t* userAgent);

// The same decision over an opener that stands for WinHttpOpen.
HINTERNET OpenWinHttpSessionWith(const WinHttpOpener& open);

}  // namespace quorv
