#include <string>

#include "capture/image/image_codecs.h"

namespace quorv::Utils {

void ReportImageError(ErrorReports& reports, std::string_view step) {
    reports.RecordEvent(std::string(kImageReportCategory), std::string(step), std::string());
}

}  // namespace quorv::Utils
