#include "app/util/rescue_record_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/util/json_file.h"
#include "app/util/tray_hidden_windows_win.h"

namespace quorv::Utils {
namespace {

std::uint64_t HandleValue(HWND window) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

class RescueRecordWin : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("quorv-rescue-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        for (HWND window : windows_)
            DestroyWindow(window);
        std::filesystem::remove_all(folder_);
    }

    HWND HiddenWindow() {
        HWND window = CreateWindowExW(0, L"STATIC", L"hidden", WS_OVERLAPPEDWINDOW, 10, 10, 100, 80, nullptr, nullptr,
                                      nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        windows_.push_back(window);
        return window;
    }

    // Pumps this thread's messages until the condition holds or five seconds pass.
    static bool PumpUntil(const std::function<bool()>& done) {
        const ULONGLONG deadline = GetTickCount64() + 5000;
        while (!done()) {
            if (GetTickCount64() > deadline)
                return false;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return true;
    }

    std::filesystem::path RecordPath() const { return folder_ / kRescueRecordFileName; }

    std::filesystem::path folder_;
    std::vector<HWND> windows_;
    RescueRecordKeeper keeper_;
};

TEST_F(RescueRecordWin, TheNextStartShowsTheHiddenWindowsOfTheSameProgramAndRemovesTheRecord) {
    HWND ours = HiddenWindow();
    HWND reused = HiddenWindow();  // recorded under another program: its handle was reused
    const RescueRecord record{{{HandleValue(ours), GetCurrentProcessId()}, {HandleValue(reused), 4}}, true};
    std::error_code error;
    ASSERT_TRUE(AtomicWriteFile(RecordPath(), RescueRecordToJson(record).dump(), error)) << error.message();

    RescueLeftovers(folder_);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(ours) != FALSE; })) << "the hidden window was not shown";
    EXPECT_FALSE(IsWindowVisible(reused));
    EXPECT_FALSE(std::filesystem::exists(RecordPath()));
}

TEST_F(RescueRecordWin, HidingToTheTrayIsRecordedUntilTheWindowIsShownAgain) {
    StartRescueRecord(keeper_, folder_, [](std::function<void()> job) {
        job();
        return true;
    });
    HWND window = HiddenWindow();
    ASSERT_TRUE(KeepTrayHiddenWindow(window, keeper_));
    nlohmann::json stored;
    ASSERT_TRUE(ReadJsonFile(RecordPath(), stored));
    EXPECT_EQ(RescueRecordFromJson(stored).hiddenWindows,
              (std::vector<RescueWindow>{{HandleValue(window), GetCurrentProcessId()}}));

    ForgetTrayHiddenWindow(window, keeper_);
    EXPECT_FALSE(std::filesystem::exists(RecordPath())) << "an empty record leaves no file";
}

}  // namespace
}  // namespace quorv::Utils
