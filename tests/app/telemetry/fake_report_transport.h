#pragma once
// A report transport for tests: records every request and answers with a chosen status code; it
// never opens a socket. It can hold a request until it is interrupted, like a slow service.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/telemetry/report_transport.h"

namespace quorv::testing {

class FakeReportTransport final : public ReportTransport {
public:
    std::optional<int> Send(const HttpsRequest& request, const std::atomic<bool>& cancelled) override;
    void Interrupt() override;

    // Status of every later request; nothing stands for an unreachable service.
    void SetStatus(std::optional<int> status);
    // The next request waits until Interrupt.
    void HoldNextRequest();
    // Blocks until a held request has arrived.
    void WaitUntilHeld();

    std::vector<HttpsRequest> Requests() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<HttpsRequest> requests_;
    std::optional<int> status_ = 204;
    bool holdNext_ = false;
    bool holding_ = false;
    bool interrupted_ = false;
};

// A header's value in the request's header text, or empty.
std::string HeaderValue(const HttpsRequest& request, std::string_view name);

}  // namespace quorv::testing
