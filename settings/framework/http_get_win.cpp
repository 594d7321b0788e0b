#include <windows.h>
#include <winhttp.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/winhttp_session_win.h"
#include "settings/framework/http_get.h"

namespace quorv::settings {
namespace {

constexpr wchar_t kUserAgent[] = L"Quorv/1.0";

// Closes a WinHTTP handle when it goes out of scope.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_ != nullptr)
            WinHttpCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

std::optional<std::string> Download(const std::wstring& url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
        return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTPS || parts.lpszHostName == nullptr || parts.dwHostNameLength == 0)
        return std::nullopt;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path = parts.lpszUrlPath != nullptr ? std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) : L"";
    if (path.empty())
        path = L"/";
    if (parts.lpszExtraInfo != nullptr)
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    InternetHandle session(OpenWinHttpSession(kUserAgent));
    if (!session)
        return std::nullopt;
    if (!WinHttpSetTimeouts(session.get(), kHttpTimeoutMs, kHttpTimeoutMs, kHttpTimeoutMs, kHttpTimeoutMs))
        return std::nullopt;
    InternetHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection)
        return std::nullopt;
    InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
    if (!request)
        return std::nullopt;
    const WinHttpExchangeResult sent = ExchangeWinHttpRequest(request.get(), nullptr, 0, nullptr, 0);
    if (sent.failedStep != nullptr)
        return std::nullopt;
    const DWORD status = sent.status;
    if (status < 200 || status > 299)
        return std::nullopt;
    std::string body;
    char chunk[kHttpReadChunk];
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), chunk, sizeof(chunk), &read))
            return std::nullopt;
        if (read == 0)
            break;
        if (!AppendBodyChunk(body, std::string_view(chunk, read)))
            return std::nullopt;
    }
    return body;
}

}  // namespace

std::optional<nlohmann::json> HttpGet(const std::string& url) {
    if (url.empty())
        return std::nullopt;
    const std::optional<std::string> body = Download(Utf8ToWide(url));
    if (!body)
        return std::nullopt;
    return ParseBody(*body);
}

}  // namespace quorv::settings
