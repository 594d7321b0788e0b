#include "app/desktop/utils_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorv::Utils {
namespace {

TEST(UtilsClipboardFormats, OnlyGlobalMemoryFormatsAreRestorableByteForByte) {
    const std::uint32_t restorable[] = {1, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 0xC000, 0xC123, 0xFFFF};
    const std::uint32_t notRestorable[] = {0,    2,    3,    9,     14,    18,    0x80,  0x81,
                                           0x82, 0x83, 0x8E, 0x200, 0x2FF, 0x300, 0x3FF, 0xBFFF};
    for (auto format : restorable) {
        EXPECT_TRUE(IsRestorableClipboardFormat(format)) << format;
        EXPECT_EQ(ClassifyClipboardFormat(format), ClipboardStorage::GlobalMemory) << format;
    }
    for (auto format : notRestorable) {
        EXPECT_FALSE(IsRestorableClipboardFormat(format)) << format;
    }
}

TEST(UtilsClipboardFormats, BitmapsAndMetafilesAreKeptTheirOwnWayAndHandlesAreNot) {
    EXPECT_EQ(ClassifyClipboardFormat(2), ClipboardStorage::Bitmap);
    EXPECT_EQ(ClassifyClipboardFormat(3), ClipboardStorage::MetafilePicture);
    EXPECT_EQ(ClassifyClipboardFormat(14), ClipboardStorage::EnhancedMetafile);
    for (std::uint32_t format : {0u, 9u, 0x80u, 0x8Eu, 0x250u, 0x350u}) {
        EXPECT_EQ(ClassifyClipboardFormat(format), ClipboardStorage::None) << format;
    }
}

TEST(UtilsClipboardBudget, RefusesWhatNoLongerFitsAndKeepsTheRest) {
    ClipboardBudget budget(100);
    EXPECT_TRUE(budget.Take(60));
    EXPECT_FALSE(budget.Take(41));  // refused whole: nothing taken
    EXPECT_TRUE(budget.Take(40));
    EXPECT_FALSE(budget.Take(1));
    EXPECT_TRUE(budget.Take(0));
}

TEST(UtilsTrimSelectedText, TrimsBlanksAndLineBreaksAtBothEndsOnly) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"  hello world \r\n", "hello world"},
        {"\t\nline one\n\nline two\t", "line one\n\nline two"},
        {"", std::string(kNoSelectedText)},
        {" \r\n\t ", std::string(kNoSelectedText)},
        {"x", "x"},
        {" \xe4\xb8\xad\xe6\x96\x87 ", "\xe4\xb8\xad\xe6\x96\x87"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSelectedText(c.text), c.expected);
    }
}

std::vector<std::string> g_reports;
void CaptureReport(std::string_view category, std::string_view name, std::string_view detail) {
    g_reports.push_back(std::string(category) + "|" + std::string(name) + "|" + std::string(detail));
}

TEST(UtilsClipboardFailureReport, GoesToTheInstalledReporterWithTheErrorCode) {
    g_reports.clear();
    ReportClipboardFailure(kClipboardOpenFailed, 5);  // no reporter yet: only logged
    SetClipboardFailureReporter(CaptureReport);
    ReportClipboardFailure(kClipboardSetFailed, 1418);
    SetClipboardFailureReporter(nullptr);
    EXPECT_EQ(g_reports, (std::vector<std::string>{"clipboard|set_text_set_failed|1418"}));
}

}  // namespace
}  // namespace quorv::Utils
