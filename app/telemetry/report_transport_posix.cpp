// The native build sends no reports.

#include "app/telemetry/report_transport.h"

namespace quorv {
namespace {

class NoReportTransport final : public ReportTransport {
public:
    std::optional<int> Send(const HttpsRequest&, const std::atomic<bool>&) override { return std::nullopt; }
    void Interrupt() override {}
};

}  // namespace

std::shared_ptr<ReportTransport> MakeSystemReportTransport() {
    return std::make_shared<NoReportTransport>();
}

}  // namespace quorv
