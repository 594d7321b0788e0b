#include <string>

#include "capture/image/capture_reports.h"
#include "capture/image/image_codecs.h"

namespace quorv::Utils {

void ReportImageError(std::string_view step) {
    RecordCaptureEvent(std::string(kImageReportCategory), std::string(step), std::string());
}

}  // namespace quorv::Utils
