#include "app/telemetry/report_store.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "app/telemetry/report_test_folder.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using testing::ReportTestFolder;

// Writes files f0, f1, ... whose last-write times increase with their number.
void WriteAgedFiles(const fs::path& folder, int count, std::size_t size) {
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (int i = 0; i < count; ++i) {
        const fs::path file = folder / ("f" + std::to_string(i) + ".json");
        ReportTestFolder::Write(file, std::string(size, 'x'));
        fs::last_write_time(file, base + std::chrono::minutes(i));
    }
}

TEST(ReportStoreTest, PrunesTheOldestFileBeyondAHundred) {
    ReportTestFolder folder;
    WriteAgedFiles(folder.path(), 101, 10);
    const auto deleted = PruneReportFolder(folder.path());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].filename(), "f0.json");
    EXPECT_FALSE(fs::exists(folder.path() / "f0.json"));
    EXPECT_EQ(ReportTestFolder::Names(folder.path()).size(), 100u);
}

TEST(ReportStoreTest, PrunesTheOldestFilesBeyondTenMebibytes) {
    ReportTestFolder folder;
    WriteAgedFiles(folder.path(), 5, 3 * 1024 * 1024);
    const auto deleted = PruneReportFolder(folder.path());
    std::vector<std::string> names;
    for (const fs::path& path : deleted)
        names.push_back(path.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"f0.json", "f1.json"}));
    EXPECT_EQ(ReportTestFolder::Names(folder.path()).size(), 3u);
}

TEST(ReportStoreTest, AFileThatCannotBeDeletedStillCountsAsVisited) {
    using Clock = fs::file_time_type::clock;
    std::vector<StoredReportFile> files;
    for (int i = 0; i < 102; ++i) {
        files.push_back({fs::path("f" + std::to_string(i)), Clock::time_point(std::chrono::seconds(1000 - i)), 1});
    }
    // Oldest first: f101, f100, f99... The oldest refuses deletion; one more is taken instead.
    const auto deleted = PruneReportFiles(files, [](const fs::path& path) { return path != "f101"; });
    EXPECT_EQ(deleted, (std::vector<fs::path>{"f100"}));
    // A folder within the limits loses nothing.
    files.resize(100);
    EXPECT_TRUE(PruneReportFiles(files, [](const fs::path&) { return true; }).empty());
}

TEST(ReportStoreTest, ClassifiesFilesByExtensionInAnyCase) {
    EXPECT_EQ(ClassifyReportFile("a.json"), ReportFileKind::kEvent);
    EXPECT_EQ(ClassifyReportFile("a.JSON"), ReportFileKind::kEvent);
    EXPECT_EQ(ClassifyReportFile("crash-1-2.Dmp"), ReportFileKind::kDump);
    EXPECT_EQ(ClassifyReportFile("installation_id"), ReportFileKind::kOther);
    EXPECT_EQ(ClassifyReportFile("a.json.tmp.1.2"), ReportFileKind::kOther);
}

TEST(ReportStoreTest, ReadsTheExceptionCodeFromTheDumpName) {
    const struct {
        const char* stem;
        const char* code;
    } cases[] = {
        {"crash-C0000005-12-34-5678", "C0000005"},
        {"crash-C0000005", "unknown"},
        {"crash", "unknown"},
        {"crash--1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DumpCodeFromStem(c.stem), c.code) << c.stem;
}

}  // namespace
}  // namespace quorv
