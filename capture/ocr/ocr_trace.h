#pragma once
// The record of one text recognition: the stage being run and named numbers collected along the way.
// It serves only the usage report of a failure; nothing of it reaches the caller.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/telemetry/error_reports.h"
#include "app/telemetry/telemetry_event.h"
#include "base/steady_clock.h"
#include "capture/image/image_buffer.h"
#include "capture/ocr/text_recognition.h"

namespace quorv {

// Where the report of a failed recognition goes.
struct OcrReports {
    std::function<bool()> enabled;
    std::function<void(std::string category, std::string name, std::string detail, DiagnosticFields fields)> record;
};
// The error reports' own (they outlive the recognition).
OcrReports OcrReportsOf(ErrorReports& reports);

// Field names of the trace (names the usage reports accept).
inline constexpr const char* kOcrFieldHresult = "hresult";
inline constexpr const char* kOcrFieldWin32Error = "win32_error";
inline constexpr const char* kOcrFieldHttpStatus = "http_status";
inline constexpr const char* kOcrFieldServiceError = "service_error";
inline constexpr const char* kOcrFieldJsonError = "json_error";

class OcrTrace {
public:
    explicit OcrTrace(OcrReports reports, const base::SteadyClock& clock = base::SystemSteadyClock());

    // Width, height, bytes per row and pixel byte count.
    void RecordImage(const PixelImage& image);
    // The first stage of an engine: records the image; false when it has no pixels.
    bool Begin(const PixelImage& image);
    // Ends the recognition: while reports are on, one event named by the current step with the code as
    // its detail (empty for 0) and the fields, the elapsed milliseconds and the code under fieldName
    // (when given) among them. Always a failed result.
    TextRecognitionResult Fail(std::uint32_t code, const char* fieldName = nullptr);
    bool ReportsEnabled() const { return reports_.enabled && reports_.enabled(); }

    std::string step;
    std::map<std::string, std::uint64_t> fields;
    std::int64_t start = 0;

private:
    OcrReports reports_;
    const base::SteadyClock* clock_;
};

}  // namespace quorv
