// The image codecs and the text recognition's trace record their failures in the reports their caller
// hands over, and nowhere else.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/image/encode_input_check.h"
#include "capture/image/image_codecs.h"
#include "capture/ocr/ocr_trace.h"

namespace quorv {
namespace {

class RecordingReports final : public ErrorReports {
public:
    bool IsEnabled() const override { return enabled; }
    void RecordEvent(std::string category, std::string name, std::string, DiagnosticFields) override {
        events.push_back(category + "/" + name);
    }

    bool enabled = true;
    std::vector<std::string> events;
};

TEST(ImageReports, EachFailureGoesToTheReportsOfItsCall) {
    RecordingReports decoding;
    RecordingReports encoding;
    EXPECT_FALSE(Utils::DecodeImage({}, decoding));
    PixelImage empty;
    EXPECT_TRUE(Utils::EncodePng(empty, encoding).empty());
    EXPECT_EQ(decoding.events, (std::vector<std::string>{"image_codec/image_decode_empty"}));
    EXPECT_EQ(encoding.events,
              (std::vector<std::string>{"image_codec/" + std::string(EncodeInputCheckName(CheckEncodeInput(empty)))}));
}

TEST(ImageReports, TheOcrTraceAsksAndRecordsInTheReportsHandedOver) {
    RecordingReports reports;
    reports.enabled = false;
    OcrTrace trace(OcrReportsOf(reports));
    EXPECT_FALSE(trace.ReportsEnabled());
    trace.step = "start";
    trace.Fail(0);
    EXPECT_TRUE(reports.events.empty());

    reports.enabled = true;
    EXPECT_TRUE(trace.ReportsEnabled());
    trace.Fail(0);
    EXPECT_EQ(reports.events, (std::vector<std::string>{"ocr/start"}));
}

}  // namespace
}  // namespace quorv
