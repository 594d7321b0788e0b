#pragma once
// The one way the program opens a WinHTTP session: with the user's proxy. WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY
// follows the system's proxy settings, an automatic configuration script included (Windows 8.1 and later);
// where it is refused as an unknown access type, the session falls back to WinHTTP's own default proxy.
// And the one way a request is sent: a proxy that asks for authentication (407) is answered with the user's
// Windows logon (Negotiate or NTLM with the default credentials), which the program never sees, keeps or logs.

#include <windows.h>

#include <winhttp.h>

#include <functional>

namespace quorv {

using WinHttpOpener = std::function<HINTERNET(DWORD accessType)>;

// A synchronous session with the user agent, or null (GetLastError() says why).
HINTERNET OpenWinHttpSession(const wchar_t* userAgent);

// The same decision over an opener that stands for WinHttpOpen.
HINTERNET OpenWinHttpSessionWith(const WinHttpOpener& open);

// The steps of sending one request, each standing for its WinHTTP call on the request's handle.
struct WinHttpExchangeCalls {
    std::function<bool()> send;                  // WinHttpSendRequest
    std::function<bool()> receive;               // WinHttpReceiveResponse
    std::function<bool(DWORD& status)> status;   // WinHttpQueryHeaders(WINHTTP_QUERY_STATUS_CODE)
    std::function<bool(DWORD& supported, DWORD& first, DWORD& target)> authSchemes;  // WinHttpQueryAuthSchemes
    std::function<bool(DWORD scheme)> proxyLogon;  // WinHttpSetCredentials(proxy, scheme, default credentials)
};

// What came of sending: the step that failed (GetLastError() still says why), or the response's status.
struct WinHttpExchangeResult {
    const char* failedStep = nullptr;  // "send_request", "receive_response" or "query_status"
    DWORD status = 0;
};

// The scheme the user's logon can answer from those a proxy offers: Negotiate, else NTLM; 0 when it offers
// only schemes that need a typed name and password (Basic, Digest), which the program does not ask for.
DWORD ProxyLogonScheme(DWORD supported);

// Sends and receives; a 407 whose proxy takes the user's logon is answered and the request sent again, at most
// twice, after which the 407 stands as the response.
WinHttpExchangeResult ExchangeWinHttpRequestWith(const WinHttpExchangeCalls& calls);

// The same over a request opened with WinHttpOpenRequest; the body is sent whole with every attempt.
WinHttpExchangeResult ExchangeWinHttpRequest(HINTERNET request, const wchar_t* headers, DWORD headersLength,
                                             const void* body, DWORD bodyLength);

}  // namespace quorv
