#include "settings/framework/settings_wiring_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/stand_in_services.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/toolkit_application.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_window_controller_win.h"
#include "settings/framework/window_test_support_win.h"
#include "tests/app/runtime/counted_settings_push.h"
#include "tests/support/stand_in_lua_runner.h"

namespace quorv {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testing_support::PumpUntil;

class SettingsWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testing_support::OpenFreshDataFolder("quorv-settings-wiring", config_, languages_);
        if (dispatch_.Create(nullptr) == nullptr)
            GTEST_SKIP() << "no windows here";
        dispatch_.ui.Attach(dispatch_.Handle());
        settings::SettingsDeviceRequests devices;
        devices.requestSnapshot = [this](settings::SettingsDeviceRequests::SnapshotCallback reply) {
            ++snapshotRequests_;
            reply({{"type", "rerevire_dozez_snapshot"}, {"enabled", false}});
        };
        devices.unpair = [this](const std::string& id) { unpaired_.push_back(id); };
        settings::SettingsInputStatsRequests inputStats;
        inputStats.resetToday = [this](settings::SettingsInputStatsRequests::SnapshotCallback) { ++statsResets_; };
        WireSettingsWindow({.owner = owner_,
                            .settingsPush = settingsPush_,
                            .scheduleRuntime = noScheduleRuntime_,
                            .luaRunner = luaRunner_,
                            .ui = dispatch_.ui,
                            .toolkit = toolkit_,
                            .config = config_,
                            .languages = languages_.get(),
                            .resources = languages_.resources(),
                            .devices = std::move(devices),
                            .inputStats = std::move(inputStats),
                            .postToIoPool = PostTo(io_)});
    }

    void TearDown() override {
        owner_.Destroy();
        testing_support::PumpOnce();
        dispatch_.ui.Attach(nullptr);
        dispatch_.DestroyWindow();
        testing_support::CloseDataFolder(folder_);
    }

    json Stored() const { return testing_support::ReadConfigFile(folder_); }

    testing_support::WindowTestLanguages languages_;
    fs::path folder_;
    ConfigManager config_;
    ToolkitApplication toolkit_;  // makes the window's lumo window
    testing_support::DispatchWindow dispatch_;
    SettingsWindowOwner owner_;
    testing_support::CountedSettingsPush settingsPush_;
    StandInScheduleRuntime noScheduleRuntime_;
    test_support::StandInLuaRunner luaRunner_;
    int snapshotRequests_ = 0;
    int statsResets_ = 0;
    std::vector<std::string> unpaired_;
    // Where the version checks download; joined first, while what its jobs reach is still there.
    ThreadPool io_{"settings test io", 2};
};

TEST_F(SettingsWiringTest, ShowMessagesDevicesAndAShutdownThatKeepsTheLastEdit) {
    EXPECT_FALSE(owner_.SettingsWindow());
    owner_.PostSettingsMessage({{"type", "version_info"}});  // no window: dropped quietly
    owner_.ShowSettingsWindow();
    HWND window = static_cast<HWND>(owner_.SettingsWindow().Get());
    if (window == nullptr)
        GTEST_SKIP() << "no toolkit window here";
    SettingsWindowController* frame = owner_.Current();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->Host().fields().state.contains("remote_version_info"); }));
    owner_.ShowSettingsWindow();
    EXPECT_EQ(owner_.SettingsWindow().Get(), window) << "one settings window";
    EXPECT_FALSE(owner_.IsShowingInputStats());

    owner_.PostSettingsMessage({{"type", "navigate"}, {"page", "rerevire_dozez"}});
    EXPECT_EQ(snapshotRequests_, 1) << "the device page asks device sharing for its snapshot";
    EXPECT_TRUE(frame->Host().fields().state.contains("rerevire_dozez_snapshot"));
    frame->HandleCommand(settings::UnpairDevice{"abc"});
    EXPECT_EQ(unpaired_, std::vector<std::string>{"abc"});
    frame->HandleCommand(settings::ResetInputStatsToday{});
    EXPECT_EQ(statsResets_, 1) << "the statistics page's reset goes to the statistics service";

    // While a hotkey is being recorded the hotkeys stay silent; the next build ends the recording.
    frame->Host().AcceptEdit(frame->Host().fields().buildGeneration, settings::HotkeyEditing{true});
    EXPECT_TRUE(frame->HotkeyEditing());
    EXPECT_TRUE(owner_.RecordsHotkey()) << "what the hotkey window asks";
    frame->BuildContent();
    EXPECT_FALSE(frame->HotkeyEditing());
    EXPECT_FALSE(owner_.RecordsHotkey());

    // An edit whose message has not arrived yet is written by the shutdown.
    std::atomic<bool> edited{false};
    frame->ToolkitWindow()->postToRenderThread([draft = frame->Host().fields().draft, &edited] {
        settings::WriteAt(draft->config, "/gesture/width", 33);
        edited = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return edited.load(); }));
    owner_.Destroy();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(owner_.SettingsWindow());
    EXPECT_EQ(Stored()["gesture"]["width"], 33);
}

}  // namespace
}  // namespace quorv
