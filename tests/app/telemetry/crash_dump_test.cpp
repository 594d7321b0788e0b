#include "app/telemetry/crash_dump.h"

#include <string>

#include <gtest/gtest.h>

#include "app/telemetry/report_store.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

TEST(CrashDumpTest, NamesTheDumpWithTheCodeAsSecondField) {
    wchar_t name[kDumpNameCapacity];
    const std::size_t length = FormatDumpFileName(name, kDumpNameCapacity, 0xC0000005u, 4321, 77, 123456789012ull);
    EXPECT_EQ(std::wstring(name), L"crash-C0000005-4321-77-123456789012.dmp");
    EXPECT_EQ(length, std::wstring(name).size());
    const std::filesystem::path path(name);
    EXPECT_EQ(ClassifyReportFile(path), ReportFileKind::kDump);
    EXPECT_EQ(DumpCodeFromStem(path.stem().string()), "C0000005");

    FormatDumpFileName(name, kDumpNameCapacity, 0, 0, 0, 0);
    EXPECT_EQ(std::wstring(name), L"crash-00000000-0-0-0.dmp");
    // The largest values fit the fixed capacity.
    EXPECT_GT(FormatDumpFileName(name, kDumpNameCapacity, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, ~0ull), 0u);
    // Too small a buffer gives nothing rather than a cut name.
    wchar_t small[10];
    EXPECT_EQ(FormatDumpFileName(small, 10, 1, 2, 3, 4), 0u);
    EXPECT_EQ(small[0], L'\0');
}

}  // namespace
}  // namespace quorv
