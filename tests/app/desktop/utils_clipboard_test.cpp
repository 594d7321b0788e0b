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

TEST(UtilsClipboardFailureReport, GoesToTheReporterHandedOverWithTheErrorCode) {
    std::vector<std::string> reports;
    const ClipboardFailureReporter reporter = [&reports](std::string_view category, std::string_view name,
                                                         std::string_view detail) {
        reports.push_back(std::string(category) + "|" + std::string(name) + "|" + std::string(detail));
    };
    ReportClipboardFailure({}, kClipboardOpenFailed, 5);  // no reporter: only logged
    ReportClipboardFailure(reporter, kClipboardSetFailed, 1418);
    EXPECT_EQ(reports, (std::vector<std::string>{"clipboard|set_text_set_failed|1418"}));
}

TEST(UtilsClipboardFormats, ASelectionCopyKeepsOnlyTheStandardFormats) {
    struct Case {
        std::uint32_t format;
        bool everything;
        bool standard;
        bool selection;
    };
    const Case cases[] = {
        {13, true, true, true},       // Unicode text
        {16, true, true, true},       // the text's locale
        {1, true, true, false},       // ANSI text, which the system makes from the Unicode text
        {15, true, true, true},       // a file list
        {8, true, true, true},        // device-independent bitmap
        {17, true, true, true},       // device-independent bitmap, version 5
        {2, true, true, true},        // bitmap, kept as a device-independent one
        {14, true, true, false},      // enhanced metafile, which office programs draw only when asked
        {3, true, true, false},       // metafile picture, the same
        {0xC000, true, false, false},  // a registered format
        {0xC1A3, true, false, false},  // rich text, HTML, an OLE object's formats
        {9, false, false, false},      // a palette handle
        {0x82, false, false, false},   // a private display format
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeptInClipboardSnapshot(c.format, ClipboardSnapshotScope::Everything), c.everything) << c.format;
        EXPECT_EQ(KeptInClipboardSnapshot(c.format, ClipboardSnapshotScope::Standard), c.standard) << c.format;
        EXPECT_EQ(KeptInClipboardSnapshot(c.format, ClipboardSnapshotScope::Selection), c.selection) << c.format;
    }
}

TEST(UtilsClipboardSelection, ConsolesAndTerminalsGetNoCopyKeys) {
    for (const wchar_t* console : {L"ConsoleWindowClass", L"CASCADIA_HOSTING_WINDOW_CLASS", L"mintty", L"PuTTY"})
        EXPECT_TRUE(IsConsoleWindowClass(console));
    for (const wchar_t* other : {L"Notepad", L"Chrome_WidgetWin_1", L"", L"consolewindowclass", L"ConsoleWindowClass2"})
        EXPECT_FALSE(IsConsoleWindowClass(other));
}

TEST(UtilsClipboardSelection, WaitsForTheClipboardToChangeAndNoLonger) {
    struct Case {
        int changesAfterReads;  // the sequence number differs from the read with this index on
        bool changed;
        int pauses;
    };
    const Case cases[] = {{0, true, 0}, {1, true, 1}, {4, true, 4}, {50, true, 50}, {51, false, 50}, {1000, false, 50}};
    for (const Case& c : cases) {
        int reads = 0;
        int pauses = 0;
        const bool changed = WaitForClipboardChange([&] { return reads++ >= c.changesAfterReads ? 8u : 7u; }, 7u,
                                                    [&](std::chrono::milliseconds step) {
                                                        EXPECT_EQ(step, std::chrono::milliseconds(10));
                                                        ++pauses;
                                                    },
                                                    std::chrono::milliseconds(500), std::chrono::milliseconds(10));
        EXPECT_EQ(changed, c.changed) << c.changesAfterReads;
        EXPECT_EQ(pauses, c.pauses) << c.changesAfterReads;
    }
}

}  // namespace
}  // namespace quorv::Utils
