#pragma once
// The error reports the capture tools record their failures in. The image codecs are free functions
// that any thread calls with no object to carry a reference, so start-up hands the reports to the
// capture tools here, once, and takes them back before the reports service ends.

#include <string>

#include "app/telemetry/error_reports.h"

namespace quorv {

// Null takes them back: events are then dropped.
void UseCaptureReports(ErrorReports* reports);

// True when reports were handed over and are on.
bool CaptureReportsEnabled();
// Records one event while the reports are on; nothing otherwise.
void RecordCaptureEvent(std::string category, std::string name, std::string detail, DiagnosticFields fields = {});

}  // namespace quorv
