#include "capture/ocr/ocr_failure_text.h"

#include <fmt/format.h>

#include "capture/ocr/ocr_trace.h"

namespace quorv {

std::string DescribeOcrFailure(std::string_view step, std::uint32_t code, const char* fieldName) {
    const std::string_view field = fieldName != nullptr ? fieldName : "";
    if (step == "endpoint_missing")
        return "no address of a recognition service is set (\"ocr\"/\"endpoint\")";
    if (step == "endpoint_not_https_without_user")
        return "the recognition service's address is not an https address";
    if (field == kOcrFieldWin32Error)
        return fmt::format("the recognition service could not be reached (error {})", code);
    if (field == kOcrFieldHttpStatus)
        return fmt::format("the recognition service answered with HTTP status {}", code);
    if (field == kOcrFieldServiceError)
        return fmt::format("the recognition service reported error {}", code);
    if (step == "read_answer" || step == "parse_answer")
        return "the recognition service's answer could not be read";
    if (step == "enter_apartment" || (step == "create_engine" && code != 0))
        return "the system text recognizer is not available";
    if (step == "create_engine")
        return "the system text recognizer has no language of the user's, or the image is too large for it";
    if (step == "recognize" || step == "read_lines")
        return fmt::format("the system text recognizer stopped with error {:#x}", code);
    if (step == "start" || step == "build_request" || step == "build_bitmap" || step == "write_stream" ||
        step == "decode_bitmap" || step == "encode_png")
        return "the image could not be prepared for recognition";
    return fmt::format("the recognition stopped at \"{}\"", step);
}

}  // namespace quorv
