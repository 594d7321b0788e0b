#include "app/telemetry/last_crash.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/telemetry/crash_dump.h"
#include "app/telemetry/report_test_folder.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

TEST(LastCrash, TheNextStartTakesTheLineOnce) {
    testing::ReportTestFolder folder;
    EXPECT_EQ(TakeLastCrashLine(folder.path()), std::nullopt) << "a clean last run";
    const std::string line = "[Crash] unhandled exception C0000005 at 0x0000000000401000 on thread 12 (render KeyEcho)";
    Write(folder.path() / kLastCrashFileName, line + "\r\n");
    EXPECT_EQ(TakeLastCrashLine(folder.path()), line);
    EXPECT_FALSE(fs::exists(folder.path() / kLastCrashFileName));
    EXPECT_EQ(TakeLastCrashLine(folder.path()), std::nullopt) << "told once";
}

TEST(LastCrash, AnEmptyOrHugeRecordStillSaysTheRunCrashed) {
    testing::ReportTestFolder folder;
    Write(folder.path() / kLastCrashFileName, "");
    EXPECT_EQ(TakeLastCrashLine(folder.path()), std::string());
    Write(folder.path() / kLastCrashFileName, std::string(100000, 'x'));
    const std::optional<std::string> huge = TakeLastCrashLine(folder.path());
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->size(), 1024u);
    EXPECT_FALSE(fs::exists(folder.path() / kLastCrashFileName));
}

TEST(LastCrash, TheTipNamesWhatHappenedInTheUsersForm) {
    const std::string line = "[Crash] unhandled exception C0000005 at 0x0000000000401000 on thread 12 (ui)";
    EXPECT_EQ(LastRunCrashedTip(line, kLastRunCrashedText),
              "Quorv ended unexpectedly the last time it ran (unhandled exception C0000005 at 0x0000000000401000 on "
              "thread 12 (ui)).");
    EXPECT_EQ(LastRunCrashedTip("", "Crash: {}"), "Crash: no details were kept");
    EXPECT_EQ(LastRunCrashedTip(line, "broken {} {}"),
              LastRunCrashedTip(line, kLastRunCrashedText))
        << "a translation with a wrong field falls back to English";
}

}  // namespace
}  // namespace quorv
