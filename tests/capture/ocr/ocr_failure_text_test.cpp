#include "capture/ocr/ocr_failure_text.h"

#include <gtest/gtest.h>

#include "capture/ocr/ocr_trace.h"

namespace quorv {
namespace {

TEST(OcrFailureText, NamesTheEngineAndWhy) {
    struct Row {
        const char* step;
        std::uint32_t code;
        const char* field;
        const char* reason;
    } rows[] = {
        {"create_engine", 0x80040154u, kOcrFieldHresult, "the system text recognizer is not available"},
        {"enter_apartment", 0x80010106u, kOcrFieldHresult, "the system text recognizer is not available"},
        {"create_engine", 0, nullptr,
         "the system text recognizer has no language of the user's, or the image is too large for it"},
        {"recognize", 0x80004005u, kOcrFieldHresult, "the system text recognizer stopped with error 0x80004005"},
        {"encode_png", 0, nullptr, "the image could not be prepared for recognition"},
        {"endpoint_missing", 0, nullptr, "no address of a recognition service is set (\"ocr\"/\"endpoint\")"},
        {"endpoint_not_https_without_user", 0, nullptr, "the recognition service's address is not an https address"},
        {"connect", 12029, kOcrFieldWin32Error, "the recognition service could not be reached (error 12029)"},
        {"check_status", 503, kOcrFieldHttpStatus, "the recognition service answered with HTTP status 503"},
        {"parse_answer", 17, kOcrFieldServiceError, "the recognition service reported error 17"},
        {"parse_answer", 0, nullptr, "the recognition service's answer could not be read"},
        {"somewhere_new", 0, nullptr, "the recognition stopped at \"somewhere_new\""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DescribeOcrFailure(row.step, row.code, row.field), row.reason) << row.step;
    }
}

TEST(OcrFailureText, AFailedTraceCarriesItsReason) {
    OcrReports reports;
    reports.enabled = [] { return false; };
    const base::ManualSteadyClock clock(0);
    OcrTrace trace(reports, clock);
    trace.step = "create_engine";
    const TextRecognitionResult result = trace.Fail(0x80040154u, kOcrFieldHresult);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "the system text recognizer is not available");
}

}  // namespace
}  // namespace quorv
