#include "app/telemetry/clipboard_reports.h"

#include <string>

namespace quorv {

Utils::ClipboardFailureReporter ClipboardReportsTo(ErrorReports& reports) {
    return [&reports](std::string_view category, std::string_view name, std::string_view detail) {
        reports.RecordEvent(std::string(category), std::string(name), std::string(detail));
    };
}

}  // namespace quorv
