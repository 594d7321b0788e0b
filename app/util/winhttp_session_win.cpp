#include "app/util/winhttp_session_win.h"

#include <atomic>

#include "app/util/debug_log.h"

namespace quorv {
namespace {

constexpr int kProxyLogonAttempts = 2;
constexpr DWORD kProxyAuthenticationRequired = 407;

std::atomic<bool> proxySchemeRefusalLogged{false};

}  // namespace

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

DWORD ProxyLogonScheme(DWORD supported) {
    if ((supported & WINHTTP_AUTH_SCHEME_NEGOTIATE) != 0)
        return WINHTTP_AUTH_SCHEME_NEGOTIATE;
    if ((supported & WINHTTP_AUTH_SCHEME_NTLM) != 0)
        return WINHTTP_AUTH_SCHEME_NTLM;
    return 0;
}

WinHttpExchangeResult ExchangeWinHttpRequestWith(const WinHttpExchangeCalls& calls) {
    WinHttpExchangeResult result;
    for (int logons = 0;; ++logons) {
        if (!calls.send()) {
            result.failedStep = "send_request";
            return result;
        }
        if (!calls.receive()) {
            result.failedStep = "receive_response";
            return result;
        }
        if (!calls.status(result.status)) {
            result.failedStep = "query_status";
            return result;
        }
        if (result.status != kProxyAuthenticationRequired || logons == kProxyLogonAttempts)
            return result;
        DWORD supported = 0;
        DWORD first = 0;
        DWORD target = 0;
        if (!calls.authSchemes(supported, first, target) || target != WINHTTP_AUTH_TARGET_PROXY)
            return result;
        const DWORD scheme = ProxyLogonScheme(supported);
        if (scheme == 0) {
            if (!proxySchemeRefusalLogged.exchange(true))
                WriteLog(fmt::format("[Network] The proxy asks for a name and password (schemes {:#x}); only the "
                                     "Windows logon (Negotiate, NTLM) is answered",
                                     supported));
            return result;
        }
        if (!calls.proxyLogon(scheme))
            return result;
        WriteLog(fmt::format("[Network] The proxy asks for authentication: answering with the Windows logon ({})",
                             scheme == WINHTTP_AUTH_SCHEME_NEGOTIATE ? "Negotiate" : "NTLM"));
    }
}

WinHttpExchangeResult ExchangeWinHttpRequest(HINTERNET request, const wchar_t* headers, DWORD headersLength,
                                             const void* body, DWORD bodyLength) {
    WinHttpExchangeCalls calls;
    calls.send = [&] {
        return WinHttpSendRequest(request, headersLength == 0 ? WINHTTP_NO_ADDITIONAL_HEADERS : headers,
                                  headersLength, const_cast<void*>(body), bodyLength, bodyLength, 0) != FALSE;
    };
    calls.receive = [&] { return WinHttpReceiveResponse(request, nullptr) != FALSE; };
    calls.status = [&](DWORD& status) {
        DWORD size = sizeof(status);
        return WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                   WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) != FALSE;
    };
    calls.authSchemes = [&](DWORD& supported, DWORD& first, DWORD& target) {
        return WinHttpQueryAuthSchemes(request, &supported, &first, &target) != FALSE;
    };
    // A null name and password stand for the signed-in user's own logon: nothing secret passes through here.
    calls.proxyLogon = [&](DWORD scheme) {
        return WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_PROXY, scheme, nullptr, nullptr, nullptr) != FALSE;
    };
    return ExchangeWinHttpRequestWith(calls);
}

}  // namespace quorv
