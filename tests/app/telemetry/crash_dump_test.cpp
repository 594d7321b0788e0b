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

TEST(CrashDumpTest, TheCrashLineNamesTheCodeTheAddressAndTheThread) {
    struct Case {
        std::uint32_t code;
        std::uint64_t address;
        std::uint32_t thread;
        const char* name;
        std::size_t capacity;
        std::string line;
    };
    const Case cases[] = {
        {0xC0000005u, 0x7FF61234ABCDull, 1234, "render KeyEcho", 256,
         "[Crash] unhandled exception C0000005 at 0x00007FF61234ABCD on thread 1234 (render KeyEcho)"},
        {0x80000003u, 0, 7, "", 256, "[Crash] unhandled exception 80000003 at 0x0000000000000000 on thread 7"},
        {0xE06D7363u, ~0ull, 4294967295u, nullptr, 256,
         "[Crash] unhandled exception E06D7363 at 0xFFFFFFFFFFFFFFFF on thread 4294967295"},
        // A small buffer keeps what fits.
        {0xC0000005u, 1, 2, "ui", 20, "[Crash] unhandled e"},
        {0xC0000005u, 1, 2, "ui", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string out(c.capacity, 'x');
        const std::size_t length = FormatCrashLine(out.data(), out.size(), c.code, c.address, c.thread, c.name);
        EXPECT_EQ(std::string(out.c_str()), c.line);
        EXPECT_EQ(length, c.line.size());
    }
}

}  // namespace
}  // namespace quorv
