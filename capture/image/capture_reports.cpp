#include "capture/image/capture_reports.h"

#include <atomic>
#include <utility>

namespace quorv {
namespace {

std::atomic<ErrorReports*> captureReports{nullptr};

}  // namespace

void UseCaptureReports(ErrorReports* reports) {
    captureReports.store(reports);
}

bool CaptureReportsEnabled() {
    ErrorReports* reports = captureReports.load();
    return reports != nullptr && reports->IsEnabled();
}

void RecordCaptureEvent(std::string category, std::string name, std::string detail, DiagnosticFields fields) {
    if (ErrorReports* reports = captureReports.load())
        reports->RecordEvent(std::move(category), std::move(name), std::move(detail), std::move(fields));
}

}  // namespace quorv
