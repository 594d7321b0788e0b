#pragma once
// Text recognition of a captured image (its colours read with straight alpha, the alpha itself ignored):
// the system's on-device engine and the network engine. Both
// block the calling pool thread until they have an answer and never throw; a failure is reported to
// the error reports handed over (while they are on) and comes back as ok false.

#include <string>

#include "app/telemetry/error_reports.h"
#include "capture/image/image_buffer.h"

namespace quorv {

struct TextRecognitionResult {
    std::wstring text;   // the recognised lines, each followed by a line break
    bool ok = false;     // false: the recognition failed; true with empty text: nothing was found
    std::string reason;  // a failure's reason in words for the user ("the system text recognizer is ...")
};

// The system engine. Must run on a thread outside a single-threaded apartment (not the UI thread): it
// enters the multithreaded apartment itself, and fails where it cannot.
TextRecognitionResult RecognizeText(const PixelImage& image, ErrorReports& reports);

// The network engine: uploads the image as PNG to `endpoint`, the "endpoint" of the "ocr" section (an
// https URL the user sets; there is none by default, and without one nothing is sent).
TextRecognitionResult RecognizeTextOnline(const PixelImage& image, const std::string& endpoint,
                                          ErrorReports& reports);

}  // namespace quorv
