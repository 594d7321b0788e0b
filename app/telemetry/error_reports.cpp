#include "app/telemetry/error_reports.h"

namespace quorv {
namespace {

class NoReports final : public ErrorReports {
public:
    bool IsEnabled() const override { return false; }
    void RecordEvent(std::string, std::string, std::string, DiagnosticFields) override {}
};

}  // namespace

ErrorReports& NoErrorReports() {
    static NoReports reports;
    return reports;
}

}  // namespace quorv
