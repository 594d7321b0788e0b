#pragma once
// The seam between the report upload and the network: one HTTPS request in, the response's status
// code out. The program uses WinHTTP; tests hand in a fake that never touches the network.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorv {

struct HttpsRequest {
    std::string host;
    std::uint16_t port = 443;
    std::string target;  // URL path with its query
    std::string method;
    std::string headers;  // "Name: value" lines separated by CR LF
    std::vector<std::uint8_t> body;
};

class ReportTransport {
public:
    virtual ~ReportTransport() = default;
    // The response's status code; nothing when the request could not be made, timed out or was
    // cancelled. Returns at once when `cancelled` is already set.
    virtual std::optional<int> Send(const HttpsRequest& request, const std::atomic<bool>& cancelled) = 0;
    // Called after the caller set its `cancelled` flag: ends a request in progress early.
    virtual void Interrupt() = 0;
};

// WinHTTP in the Windows build; a transport that sends nothing in the native build.
std::shared_ptr<ReportTransport> MakeSystemReportTransport();

}  // namespace quorv
