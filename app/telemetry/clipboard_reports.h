#pragma once
// The clipboard helpers' failures as error-report events.

#include "app/desktop/utils_clipboard.h"
#include "app/telemetry/error_reports.h"

namespace quorv {

// Records each failure the clipboard helpers hand over in the reports (which outlive the reporter).
Utils::ClipboardFailureReporter ClipboardReportsTo(ErrorReports& reports);

}  // namespace quorv
