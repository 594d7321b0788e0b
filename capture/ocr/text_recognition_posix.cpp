// The native build has neither the system recognizer nor the system's HTTP client: both engines fail
// as they would without them, through the trace.
#include "capture/ocr/text_recognition.h"

#include "capture/ocr/ocr_trace.h"

namespace quorv {

TextRecognitionResult RecognizeText(const PixelImage& image, ErrorReports& reports) {
    OcrTrace trace(OcrReportsOf(reports));
    if (!trace.Begin(image))
        return trace.Fail(0);
    trace.step = "create_engine";
    return trace.Fail(0);
}

TextRecognitionResult RecognizeTextOnline(const PixelImage& image, const std::string&, ErrorReports& reports) {
    OcrTrace trace(OcrReportsOf(reports));
    if (!trace.Begin(image))
        return trace.Fail(0);
    trace.step = "open_session";
    return trace.Fail(0);
}

}  // namespace quorv
