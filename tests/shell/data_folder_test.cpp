#include "shell/data_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "app/util/startup_log_capture.h"

namespace quorv {
namespace {

using std::filesystem::path;

struct DataFolderCase {
    const char* name;
    bool portableFolderExists;
    std::optional<path> documents;
    std::optional<path> tempFolder;
    path expected;
};

TEST(DataFolderTest, FirstApplicableCandidateWins) {
    const path exeDir = path("/apps") / "quorv";
    const path portable = exeDir / kPortableDataFolderName;
    const path documents = path("/home") / "ann" / "Documents";
    const path root = path("/");
    const path temp = path("/tmp") / "ann";
    const path stdTemp = path("/var") / "tmp";
    const DataFolderCase cases[] = {
        {"portable folder beside the exe", true, documents, temp, portable},
        {"profile: parent of Documents", false, documents, temp, path("/home") / "ann" / kProfileDataFolderName},
        {"Documents without a parent", false, root, temp, root / kDocumentsDataFolderName},
        {"Documents relative without a parent", false, path("Docs"), temp, path("Docs") / kDocumentsDataFolderName},
        {"no Documents: temp folder", false, std::nullopt, temp, temp / kTempDataFolderName},
        {"empty Documents counts as none", false, path(), temp, temp / kTempDataFolderName},
        {"nothing else: standard temp", false, std::nullopt, std::nullopt, stdTemp / kStdTempDataFolderName},
    };
    for (const DataFolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<path> asked;
        DataFolderFacts facts;
        facts.executableDirectory = exeDir;
        facts.isDirectory = [&](const path& p) {
            asked.insert(p);
            return c.portableFolderExists && p == portable;
        };
        int documentsQueries = 0;
        facts.documents = [&] {
            ++documentsQueries;
            return c.documents;
        };
        facts.tempFolder = c.tempFolder;
        facts.standardTempDirectory = [&] { return stdTemp; };
        EXPECT_EQ(ChooseDataFolder(facts), c.expected);
        EXPECT_EQ(asked, std::set<path>{portable}) << "only the portable folder is looked at";
        EXPECT_EQ(documentsQueries, c.portableFolderExists ? 0 : 1) << "Documents is asked for only without it";
    }
}

TEST(DataFolderTest, PortableFolderIsLoggedAndOthersAreNot) {
    testing_support::StartupLogCapture log;
    DataFolderFacts facts;
    facts.executableDirectory = "/apps/quorv";
    facts.isDirectory = [](const path&) { return true; };
    ChooseDataFolder(facts);
    EXPECT_TRUE(log.Contains("quorv-data"));

    testing_support::StartupLogCapture quiet;
    facts.isDirectory = [](const path&) { return false; };
    facts.documents = [] { return std::optional<path>("/home/ann/Documents"); };
    EXPECT_EQ(ChooseDataFolder(facts), path("/home/ann/.quorv"));
    EXPECT_FALSE(quiet.Contains("data folder"));
}

TEST(DataFolderTest, FailingStandardTempQueryThrowsAFileSystemError) {
    DataFolderFacts facts;
    facts.isDirectory = [](const path&) { return false; };
    facts.standardTempDirectory = []() -> path {
        throw std::filesystem::filesystem_error("temp_directory_path", std::make_error_code(std::errc::io_error));
    };
    EXPECT_THROW(ChooseDataFolder(facts), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace quorv
