#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/ui_dispatch.h"
#include "shell/main_frame_win.h"
#include "tests/shell/recording_services.h"
#include "tests/support/loaded_resources.h"
#include "tests/support/stand_in_lua_runner.h"

namespace quorv {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

class MainFrameCommandsWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quorv-commands-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        recording_.hotkeyStatus = json::array({{{"state", "register_failed"}}});
    }

    void TearDown() override {
        if (frame_ && frame_->IsWindow())
            frame_->DestroyWindow();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        frame_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void StartFrame() {
        frame_ = std::make_unique<CMainFrame>(config_, languages_, MainFrameLinks{services_, luaRunner_, ui_});
        frame_->SetDataFolder(folder_);
        ASSERT_NE(frame_->Create(nullptr), nullptr) << GetLastError();
        // The features start as the message loop's first task.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    fs::path folder_;
    ConfigManager config_;
    testing_support::RecordingServices recording_;
    MainWindowServices services_ = recording_.Services();
    test_support::StandInLuaRunner luaRunner_;
    UiDispatcher ui_;
    // The pause states the input hooks were given.
    const std::vector<bool>& inputPaused_ = recording_.inputPaused;
    // The messages the settings window was sent and the QR code windows asked for.
    const std::vector<json>& messages_ = recording_.settingsMessages;
    const std::vector<SettingsPushed>& pushes_ = recording_.settingsPushes;
    const std::vector<std::string>& qrTexts_ = recording_.qrTexts;
    // The defaults of the configuration the tests load.
    test_support::LoadedResources resources_;
    // Never loaded: the main window sends no language tables.
    ResourceManager languageResources_;
    LanguageManager languages_{languageResources_};
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameCommandsWinTest, PauseIsRestoredAtCreationAndSavedOnEveryToggle) {
    config_.Load(folder_, resources_);
    ASSERT_TRUE(config_.SetBool("general", "paused", true));
    StartFrame();
    EXPECT_TRUE(frame_->IsPaused());
    EXPECT_EQ(inputPaused_, (std::vector<bool>{true}));

    frame_->TogglePause();
    EXPECT_FALSE(frame_->IsPaused());
    EXPECT_EQ(inputPaused_, (std::vector<bool>{true, false}));
    ConfigManager reloaded;
    reloaded.LoadWithDefaults(folder_, json::object());
    EXPECT_FALSE(reloaded.GetBool("general", "paused", true)) << "the file holds the new state";

    frame_->TogglePause();
    EXPECT_TRUE(frame_->IsPaused());
    ConfigManager again;
    again.LoadWithDefaults(folder_, json::object());
    EXPECT_TRUE(again.GetBool("general", "paused", false));
}

TEST_F(MainFrameCommandsWinTest, ApplySettingsTellsTheSettingsTheHotkeyStatesAndKeepsTheKeepAwakeRequestCurrent) {
    config_.Load(folder_, resources_);
    StartFrame();
    ASSERT_FALSE(pushes_.empty()) << "creation applies the settings";
    EXPECT_EQ(pushes_.back().hotkeyStates, (std::vector<std::string>{"register_failed"}));
    EXPECT_TRUE(messages_.empty()) << "the push is no message";
    EXPECT_EQ(frame_->ExecutionState(), static_cast<DWORD>(ES_CONTINUOUS)) << "both switches are off";

    const std::size_t before = pushes_.size();
    recording_.hotkeyStatus = json::array({{{"state", "ok"}}, {{"state", "parse_failed"}}});
    config_.Merge({{"general", {{"keep_display_on", true}}}});
    frame_->ApplySettings();
    EXPECT_EQ(frame_->ExecutionState(), static_cast<DWORD>(ES_CONTINUOUS | ES_DISPLAY_REQUIRED));
    ASSERT_EQ(pushes_.size(), before + 1);
    EXPECT_EQ(pushes_.back().hotkeyStates, (std::vector<std::string>{"ok", "parse_failed"}));
}

TEST_F(MainFrameCommandsWinTest, NoQrCodeWindowOnceClosingHasBegun) {
    StartFrame();
    frame_->ShowQrCode("first");
    frame_->SendMessage(WM_CLOSE);
    frame_->ShowQrCode("second");
    EXPECT_EQ(qrTexts_, (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace quorv
