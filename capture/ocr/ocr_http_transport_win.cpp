#include "capture/ocr/ocr_http_transport_win.h"

#include "app/util/text_conversion.h"
#include "app/util/winhttp_session_win.h"

namespace quorv {

namespace {

constexpr const wchar_t* kUserAgent = L"Quorv-TextRecognition/1";

OcrHttpTransport::Failure LastError(const char* step) {
    return {step, static_cast<std::uint32_t>(GetLastError())};
}

}  // namespace

WinHttpOcrTransport::~WinHttpOcrTransport() {
    if (request_ != nullptr)
        WinHttpCloseHandle(request_);
    if (connection_ != nullptr)
        WinHttpCloseHandle(connection_);
    if (session_ != nullptr)
        WinHttpCloseHandle(session_);
}

std::optional<OcrHttpTransport::Failure> WinHttpOcrTransport::Send(const OcrEndpoint& endpoint,
                                                                   const std::string& header,
                                                                   const std::vector<std::uint8_t>& body,
                                                                   std::uint32_t& status) {
    session_ = OpenWinHttpSession(kUserAgent);
    if (session_ == nullptr)
        return LastError("open_session");
    if (!WinHttpSetTimeouts(session_, kOcrResolveTimeoutMs, kOcrConnectTimeoutMs, kOcrSendTimeoutMs,
                            kOcrReceiveTimeoutMs))
        return LastError("set_timeouts");
    connection_ = WinHttpConnect(session_, Utf8ToWide(endpoint.host).c_str(), endpoint.port, 0);
    if (connection_ == nullptr)
        return LastError("connect");
    request_ = WinHttpOpenRequest(connection_, L"POST", Utf8ToWide(endpoint.path).c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    if (request_ == nullptr)
        return LastError("open_request");
    const std::wstring headers = Utf8ToWide(header);
    const auto length = static_cast<DWORD>(body.size());
    const WinHttpExchangeResult sent =
        ExchangeWinHttpRequest(request_, headers.c_str(), static_cast<DWORD>(headers.size()), body.data(), length);
    if (sent.failedStep != nullptr)
        return LastError(sent.failedStep);
    status = sent.status;
    return std::nullopt;
}

std::optional<OcrHttpTransport::Failure> WinHttpOcrTransport::Available(std::size_t& count) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request_, &available))
        return LastError("query_data");
    count = available;
    return std::nullopt;
}

std::optional<OcrHttpTransport::Failure> WinHttpOcrTransport::Read(std::uint8_t* into, std::size_t count,
                                                                   std::size_t& read) {
    DWORD done = 0;
    if (!WinHttpReadData(request_, into, static_cast<DWORD>(count), &done))
        return LastError("read_data");
    read = done;
    return std::nullopt;
}

}  // namespace quorv
