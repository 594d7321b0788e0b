#include <string>

#include "app/telemetry/telemetry_manager.h"
#include "capture/image/image_codecs.h"

namespace quorv::Utils {

namespace {
constexpr const char* kImageReportCategory = "image_codec";
}

void ReportImageError(std::string_view step) {
    TelemetryManager::Instance().RecordEvent(kImageReportCategory, std::string(step), std::string());
}

}  // namespace quorv::Utils
