// Where the machine-bound files (the device identity) live, and their one move out of a synced data folder.
#include "shell/machine_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quorv {
namespace {

namespace fs = std::filesystem;

TEST(MachineFolder, InsideAFolderComparesWholeNamesWithoutCase) {
    struct Case {
        const char* path;
        const char* root;
        bool inside;
    };
    const Case cases[] = {
        {"C:/Users/ann/OneDrive/.quorv", "C:/Users/ann/OneDrive", true},
        {"C:/Users/ann/OneDrive", "C:/Users/ann/OneDrive/", true},
        {"c:/users/ANN/onedrive - work/documents", "C:/Users/ann/OneDrive - Work", true},
        {"C:/Users/ann/OneDriveX/.quorv", "C:/Users/ann/OneDrive", false},
        {"C:/Users/ann/.quorv", "C:/Users/ann/OneDrive", false},
        {"C:/Users/ann/OneDrive/../.quorv", "C:/Users/ann/OneDrive", false},
        {"", "C:/Users/ann/OneDrive", false},
        {"C:/Users/ann/.quorv", "", false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(IsInsideFolder(entry.path, entry.root), entry.inside) << entry.path << " in " << entry.root;
}

TEST(MachineFolder, ASyncedDataFolderKeepsTheMachineFilesLocal) {
    const fs::path local = "C:/Users/ann/AppData/Local";
    struct Case {
        const char* what;
        MachineFolderFacts facts;
        fs::path expected;
    };
    const Case cases[] = {
        {"a plain data folder",
         {"C:/Users/ann/.quorv", {"C:/Users/ann/OneDrive"}, false, local},
         "C:/Users/ann/.quorv"},
        {"Documents moved into OneDrive",
         {"C:/Users/ann/OneDrive/.quorv", {"C:/Users/ann/OneDrive"}, false, local},
         local / "Quorv"},
        {"under a root the system registered", {"D:/Dropbox/.quorv", {}, true, local}, local / "Quorv"},
        {"no local folder known",
         {"C:/Users/ann/OneDrive/.quorv", {"C:/Users/ann/OneDrive"}, false, std::nullopt},
         "C:/Users/ann/OneDrive/.quorv"},
        {"a local folder that is synced itself",
         {"C:/Users/ann/OneDrive/.quorv", {"C:/Users/ann/OneDrive"}, false, fs::path("C:/Users/ann/OneDrive/Local")},
         "C:/Users/ann/OneDrive/.quorv"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(ChooseMachineFolder(entry.facts), entry.expected) << entry.what;
}

class MachineFileMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("quorv-machine-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        data_ = root_ / "synced" / ".quorv";
        machine_ = root_ / "local" / "Quorv";
        fs::create_directories(data_);
    }
    void TearDown() override { fs::remove_all(root_); }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const fs::path& path) {
        std::ifstream stream(path, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    fs::path root_;
    fs::path data_;
    fs::path machine_;
};

TEST_F(MachineFileMoveTest, AnExistingIdentityMovesOnceAndALocalOneIsKept) {
    Write(data_ / "identity.json", "first");
    EXPECT_EQ(MoveMachineFileOnce(data_, machine_, "identity.json"), MachineFileMove::Moved);
    EXPECT_EQ(Read(machine_ / "identity.json"), "first");
    EXPECT_FALSE(fs::exists(data_ / "identity.json"));
    EXPECT_EQ(MoveMachineFileOnce(data_, machine_, "identity.json"), MachineFileMove::NotNeeded);

    // Another computer's identity synced into the data folder later stays there, untouched.
    Write(data_ / "identity.json", "other computer");
    EXPECT_EQ(MoveMachineFileOnce(data_, machine_, "identity.json"), MachineFileMove::AlreadyThere);
    EXPECT_EQ(Read(machine_ / "identity.json"), "first");
    EXPECT_EQ(Read(data_ / "identity.json"), "other computer");
}

TEST_F(MachineFileMoveTest, NothingMovesWithinOneFolderOrWithoutAFile) {
    EXPECT_EQ(MoveMachineFileOnce(data_, machine_, "identity.json"), MachineFileMove::NotNeeded);
    EXPECT_FALSE(fs::exists(machine_));
    Write(data_ / "identity.json", "first");
    EXPECT_EQ(MoveMachineFileOnce(data_, data_ / "", "identity.json"), MachineFileMove::NotNeeded);
    EXPECT_EQ(Read(data_ / "identity.json"), "first");
}

}  // namespace
}  // namespace quorv
