#include "capture/ocr/ocr_trace.h"

#include <utility>

#include "app/util/debug_log.h"
#include "capture/ocr/ocr_failure_text.h"

namespace quorv {

namespace {

constexpr const char* kReportCategory = "ocr";
constexpr const wchar_t* kFailureText = L"text recognition failed";

}  // namespace

OcrReports OcrReportsOf(ErrorReports& errorReports) {
    OcrReports reports;
    reports.enabled = [&errorReports] { return errorReports.IsEnabled(); };
    reports.record = [&errorReports](std::string category, std::string name, std::string detail,
                                     DiagnosticFields fields) {
        errorReports.RecordEvent(std::move(category), std::move(name), std::move(detail), std::move(fields));
    };
    return reports;
}

OcrTrace::OcrTrace(OcrReports reports, const base::SteadyClock& clock) : reports_(std::move(reports)), clock_(&clock) {
    start = clock_->SteadyMs();
}

void OcrTrace::RecordImage(const PixelImage& image) {
    fields["image_width"] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(image.width));
    fields["image_height"] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(image.height));
    fields["image_stride"] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(image.width)) * 4;
    fields["input_bytes"] = image.pixels.size() * sizeof(std::uint32_t);
}

bool OcrTrace::Begin(const PixelImage& image) {
    step = "start";
    RecordImage(image);
    return !image.pixels.empty();
}

TextRecognitionResult OcrTrace::Fail(std::uint32_t code, const char* fieldName) {
    // The usage report below is the failure's record; this line only says where the recognition stopped.
    LogFormat("[Ocr] recognition stopped at '{}' (code {:#x})", step, code);
    if (reports_.record && ReportsEnabled()) {
        const std::int64_t elapsed = clock_->SteadyMs() - start;
        fields["elapsed_ms"] = elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
        if (fieldName != nullptr)
            fields[fieldName] = code;
        DiagnosticFields sent;
        for (const auto& [name, value] : fields)
            sent[name] = static_cast<std::int64_t>(value);
        fields.clear();
        reports_.record(kReportCategory, step, code != 0 ? std::to_string(code) : std::string(), std::move(sent));
    }
    TextRecognitionResult result;
    result.text = kFailureText;
    result.ok = false;
    result.reason = DescribeOcrFailure(step, code, fieldName);
    return result;
}

}  // namespace quorv
