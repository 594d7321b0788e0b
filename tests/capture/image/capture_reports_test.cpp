#include "capture/image/capture_reports.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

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

class CaptureReportsTest : public ::testing::Test {
protected:
    ~CaptureReportsTest() override { UseCaptureReports(nullptr); }
};

TEST_F(CaptureReportsTest, FailuresGoToTheReportsHandedOverAndNowhereOnceTakenBack) {
    RecordingReports reports;
    UseCaptureReports(&reports);
    Utils::ReportImageError("png_encode_size");
    OcrReports ocr = UsageOcrReports();
    EXPECT_TRUE(ocr.enabled());
    ocr.record("ocr", "start", "", {});

    UseCaptureReports(nullptr);
    Utils::ReportImageError("image_decode_empty");
    EXPECT_FALSE(UsageOcrReports().enabled());
    EXPECT_EQ(reports.events, (std::vector<std::string>{"image_codec/png_encode_size", "ocr/start"}));
}

TEST_F(CaptureReportsTest, TheOcrTraceAsksTheHandedOverReportsWhetherTheyAreOn) {
    RecordingReports reports;
    reports.enabled = false;
    UseCaptureReports(&reports);
    EXPECT_FALSE(OcrTrace().ReportsEnabled());
    reports.enabled = true;
    EXPECT_TRUE(OcrTrace().ReportsEnabled());
}

}  // namespace
}  // namespace quorv
