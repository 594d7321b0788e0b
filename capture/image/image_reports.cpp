#include <string>

#include "app/telemetry/telemetry_manager.h"
#include "capture/image/image_codecs.h"

namespace quorv::Utils {

void ReportImageError(std::string_view step) {
    TelemetryManager::Instance().RecordEvent(std::string(kImageReportCategory), std::string(step), std::string());
}

}  // namespace quorv::Utils
