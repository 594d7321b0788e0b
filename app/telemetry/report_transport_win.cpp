// Report uploads through WinHTTP: synchronous, HTTPS only, fixed time-outs.

#include <windows.h>
#include <winhttp.h>

#include <mutex>

#include "app/telemetry/report_transport.h"
#include "app/util/text_conversion.h"
#include "app/util/winhttp_session_win.h"

namespace quorv {
namespace {

constexpr const wchar_t* kUserAgent = L"Quorv-Reports/1";
constexpr int kResolveTimeoutMs = 5000;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kSendTimeoutMs = 10000;
constexpr int kReceiveTimeoutMs = 10000;

class WinHttpTransport final : public ReportTransport {
public:
    std::optional<int> Send(const HttpsRequest& request, const std::atomic<bool>& cancelled) override {
        if (cancelled.load() || request.body.size() > 0xFFFFFFFFu)
            return std::nullopt;
        std::optional<int> status;
        HINTERNET session = OpenWinHttpSession(kUserAgent);
        HINTERNET connection = nullptr;
        HINTERNET handle = nullptr;
        if (session != nullptr &&
            WinHttpSetTimeouts(session, kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs, kReceiveTimeoutMs)) {
            connection = WinHttpConnect(session, Utf8ToWide(request.host).c_str(), request.port, 0);
        }
        if (connection != nullptr) {
            handle =
                WinHttpOpenRequest(connection, Utf8ToWide(request.method).c_str(), Utf8ToWide(request.target).c_str(),
                                   nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
        }
        if (handle != nullptr && Register(handle, cancelled)) {
            const std::wstring headers = Utf8ToWide(request.headers);
            const auto length = static_cast<DWORD>(request.body.size());
            const WinHttpExchangeResult sent = ExchangeWinHttpRequest(
                handle, headers.c_str(), static_cast<DWORD>(headers.size()), request.body.data(), length);
            if (sent.failedStep == nullptr)
                status = static_cast<int>(sent.status);
            // Interrupt may have closed it already.
            if (!Unregister())
                handle = nullptr;
        }
        if (handle != nullptr)
            WinHttpCloseHandle(handle);
        if (connection != nullptr)
            WinHttpCloseHandle(connection);
        if (session != nullptr)
            WinHttpCloseHandle(session);
        if (cancelled.load())
            return std::nullopt;
        return status;
    }

    void Interrupt() override {
        std::lock_guard<std::mutex> hold(lock_);
        if (inFlight_ != nullptr) {
            // Closing the request handle makes the blocked call on the worker return at once.
            WinHttpCloseHandle(inFlight_);
            inFlight_ = nullptr;
        }
    }

private:
    // False when the caller was cancelled before the request could start.
    bool Register(HINTERNET handle, const std::atomic<bool>& cancelled) {
        std::lock_guard<std::mutex> hold(lock_);
        if (cancelled.load())
            return false;
        inFlight_ = handle;
        return true;
    }
    // True when the handle is still the caller's to close.
    bool Unregister() {
        std::lock_guard<std::mutex> hold(lock_);
        const bool own = inFlight_ != nullptr;
        inFlight_ = nullptr;
        return own;
    }

    std::mutex lock_;
    HINTERNET inFlight_ = nullptr;
};

}  // namespace

std::shared_ptr<ReportTransport> MakeSystemReportTransport() {
    return std::make_shared<WinHttpTransport>();
}

}  // namespace quorv
