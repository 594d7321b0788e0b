// A replace held up by another program's open handle (as a sync client, the indexer or an antivirus scanner
// holds a file) is tried again until the handle goes, within its bound.
#include "app/util/file_ops_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/util/held_file_retry.h"
#include "app/util/json_file.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

class HeldFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quorv-held-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        target_ = folder_ / "config.json";
        std::ofstream(target_, std::ios::binary) << "old";
    }
    void TearDown() override {
        LetGo();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Opens the target as a reader that lets nobody delete or rename it.
    void Hold() {
        holder_ = CreateFileW(target_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void LetGo() {
        if (holder_ != INVALID_HANDLE_VALUE)
            CloseHandle(holder_);
        holder_ = INVALID_HANDLE_VALUE;
    }
    std::size_t FilesInFolder() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_))
            ++count;
        return count;
    }

    fs::path folder_;
    fs::path target_;
    HANDLE holder_ = INVALID_HANDLE_VALUE;
};

TEST_F(HeldFileTest, AWriteWaitsForTheHolderToLetGo) {
    Hold();
    unsigned waits = 0;
    const auto files = MakeWindowsFileOps([&](unsigned) {
        if (++waits == 2)
            LetGo();
    });
    std::error_code error;
    EXPECT_TRUE(AtomicWriteFile(target_, "new", error, *files)) << error.value() << " " << error.message();
    EXPECT_EQ(Contents(target_), "new");
    EXPECT_EQ(waits, 2u) << "the replace was held up and tried again";
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left";
}

TEST_F(HeldFileTest, AFileHeldForGoodFailsAfterTheLastWaitAndKeepsItsContent) {
    Hold();
    unsigned waits = 0;
    const auto files = MakeWindowsFileOps([&](unsigned) { ++waits; });
    std::error_code error;
    EXPECT_FALSE(AtomicWriteFile(target_, "new", error, *files));
    EXPECT_TRUE(IsHeldFileError(error)) << error.value();
    EXPECT_EQ(waits, kHeldFileRetryDelaysMs.size());
    LetGo();
    EXPECT_EQ(Contents(target_), "old");
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left";
}

}  // namespace
}  // namespace quorv
