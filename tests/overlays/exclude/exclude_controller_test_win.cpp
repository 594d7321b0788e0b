#include "overlays/exclude/exclude_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/config/temp_folder.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/stand_in_services.h"
#include "app/runtime/window_role_win.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/recorded_tips.h"
#include "overlays/ui_dispatch_window_win.h"
#include "tests/app/runtime/counted_settings_push.h"

namespace quorv {
namespace {

// The dialog with the configuration store and the tips kept in memory.
class TestExcludeController : public ExcludeController {
public:
    TestExcludeController(ConfigManager& store, SettingsApplier& settingsPush, TipShower& tipShower, UiPoster& ui,
                          ToolkitApplication& toolkit)
        : ExcludeController(FallbackTexts(), store, settingsPush, tipShower, ui, toolkit) {}

    nlohmann::json config = {{"global", {{"exclude", nlohmann::json::array()}}}};
    bool saveFails = false;
    std::vector<std::string> tips;

protected:
    ExclusionRuleHost RuleHost() const override {
        auto* self = const_cast<TestExcludeController*>(this);
        ExclusionRuleHost host;
        host.store.snapshot = [self] { return self->config; };
        host.store.merge = [self](const nlohmann::json& patch) { self->config.merge_patch(patch); };
        host.store.save = [self] { return !self->saveFails; };
        host.store.restore = [self](const nlohmann::json& whole) { self->config = whole; };
        host.store.applyToServices = [](const nlohmann::json&) {};
        host.store.applySettings = [] {};
        host.showTip = [self](const std::string& text) { self->tips.push_back(text); };
        return host;
    }
};

ActionContext NotepadTarget() {
    ActionContext target;
    target.windowTitle = L"Untitled - Notepad";
    target.windowClass = L"Notepad";
    target.processName = L"notepad.exe";
    target.processPath = L"C:\\windows\\notepad.exe";
    return target;
}

struct ExcludeControllerFixture : ::testing::Test {
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    // The main window's part: the posted calls run from the pump.
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    // Unused: the rule host above keeps the rule and its tip.
    StandInSettingsApplier noSettingsPush;
    StandInTipShower noTips;
    TestExcludeController frame{config, noSettingsPush, noTips, dispatch.ui(), toolkit};

    void SetUp() override { config.Set("", {{"general", {{"theme", "light"}}}}); }
    void TearDown() override {
        frame.Close();
        PumpMessages();
    }
    bool IsOpen() { return frame.Window().IsWindow(); }
    // Opens the dialog; false when this machine gives the toolkit no popup.
    bool Open() {
        frame.ShowExcludeDialog(NotepadTarget());
        PumpMessages();
        return frame.ToolkitWindow() != nullptr;
    }
    bool CloseFocused() {
        auto close = frame.Content().close;
        return close && close->hasFocus();
    }
};

TEST_F(ExcludeControllerFixture, OpensAsATaskbarWindowWithTheDialogRole) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    wchar_t className[64] = {};
    GetClassNameW(frame.Window().Handle(), className, 64);
    EXPECT_STREQ(className, L"Quorv_ExcludeFrame");
    HWND popup = frame.ToolkitWindow();
    EXPECT_EQ(GetWindowRole(popup), WindowRole::ExcludeDialog);
    EXPECT_EQ(GetWindowRole(frame.Window().Handle()), WindowRole::ExcludeDialog);
    const LONG_PTR exStyle = GetWindowLongPtrW(popup, GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, 0);
    // Not topmost: asked for, but Wine 8 keeps the topmost bit of a window created topmost.
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_NE(SendMessageW(popup, WM_GETICON, ICON_BIG, 0), 0);
    RECT rect{};
    GetWindowRect(popup, &rect);
    const float scale = frame.Popup().Window()->scaleFactor();
    const RECT work = Utils::GetCursorWorkArea();
    const ExcludeDialogSize size = FitExcludeDialog(work.left, work.top, work.right, work.bottom, scale);
    EXPECT_EQ(rect.right - rect.left, size.pixelWidth);
    EXPECT_EQ(rect.bottom - rect.top, size.pixelHeight);
    EXPECT_EQ(rect.left, size.left);
    EXPECT_EQ(rect.top, size.top);
    EXPECT_TRUE(PumpUntil([this] { return CloseFocused(); }, 5000)) << "the close button has the focus";
}

TEST_F(ExcludeControllerFixture, AChoiceWritesTheRuleAndCloses) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    frame.OnChoice(0, frame.ToolkitWindow());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(frame.config["global"]["exclude"],
              nlohmann::json::parse(R"([{"type":"process","value":"notepad.exe"}])"));
    EXPECT_EQ(frame.tips, std::vector<std::string>{"Excluded Process: notepad.exe"});
}

TEST_F(ExcludeControllerFixture, TheWidgetRepliesComeBackAsPostedCalls) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    // A tap answers from the render thread in the program; the choice runs later, from the message loop.
    frame.Content().options[0]->interaction().onTap();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(PumpUntil([this] { return !IsOpen(); }, 3000));
    EXPECT_EQ(frame.config["global"]["exclude"],
              nlohmann::json::parse(R"([{"type":"process","value":"notepad.exe"}])"));
    // The close button of a new dialog closes it the same way.
    ASSERT_TRUE(Open());
    frame.Content().close->interaction().onTap();
    EXPECT_TRUE(PumpUntil([this] { return !IsOpen(); }, 3000));
    EXPECT_EQ(frame.tips.size(), 1u) << "nothing written by a close";
}

TEST_F(ExcludeControllerFixture, AFailedSaveKeepsTheDialogOpen) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    frame.saveFails = true;
    const nlohmann::json before = frame.config;
    frame.OnChoice(1, frame.ToolkitWindow());
    EXPECT_TRUE(IsOpen());
    EXPECT_NE(frame.ToolkitWindow(), nullptr);
    EXPECT_EQ(frame.config, before);
    EXPECT_EQ(frame.tips, std::vector<std::string>{"Failed to exclude Window: Untitled - Notepad"});
}

TEST_F(ExcludeControllerFixture, MessagesOfAReplacedWindowAreDropped) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const HWND old = frame.ToolkitWindow();
    ASSERT_TRUE(Open());
    ASSERT_NE(frame.ToolkitWindow(), old) << "a second open makes a new toolkit window";
    frame.OnChoice(0, old);
    frame.OnChoice(2, nullptr);
    frame.OnDrag(old);
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(frame.tips.empty());
    EXPECT_EQ(frame.config["global"]["exclude"], nlohmann::json::array());
    // An index beyond the three kinds does nothing either.
    frame.OnChoice(3, frame.ToolkitWindow());
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(frame.tips.empty());
}

TEST_F(ExcludeControllerFixture, AThemeSwitchRebuildsInPlaceWithTheCloseButtonFocused) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    HWND popup = frame.ToolkitWindow();
    RECT before{};
    GetWindowRect(popup, &before);
    const auto oldClose = frame.Content().close;
    config.Set("general.theme", "dark");
    // The theme timer looks every 500 ms; the deadline allows for a slow machine.
    EXPECT_TRUE(PumpUntil([&] { return frame.Content().close != oldClose && CloseFocused(); }, 5000));
    EXPECT_EQ(frame.ToolkitWindow(), popup) << "the same window";
    RECT after{};
    GetWindowRect(popup, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(frame.Popup().Window()->root, frame.Content().root) << "no fade on a rebuild";
}

TEST_F(ExcludeControllerFixture, AltF4OnTheDialogClosesTheFrame) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    SendMessageW(frame.ToolkitWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([this] { return !IsOpen(); }, 3000));
    EXPECT_EQ(frame.ToolkitWindow(), nullptr);
    // It opens again afterwards.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(IsOpen());
}

// The program's rule host: the rule goes to the store and its file, the windows are given the new settings
// and the tip goes to the tips window the dialog was handed.
TEST(ExcludeControllerTest, AChoiceIsStoredPushedToTheWindowsAndToldInATip) {
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    quorv::testing::TempFolder folder;
    ConfigManager config;
    config.LoadWithDefaults(folder.path(),
                            {{"general", {{"theme", "light"}}}, {"global", {{"exclude", nlohmann::json::array()}}}});
    testing_support::CountedSettingsPush pushes;
    RecordedTips tips;
    ExcludeController dialog(FallbackTexts(), config, pushes, tips, dispatch.ui(), toolkit);
    dialog.ShowExcludeDialog(NotepadTarget());
    PumpMessages();
    if (dialog.ToolkitWindow() == nullptr) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    dialog.OnChoice(0, dialog.ToolkitWindow());
    EXPECT_FALSE(dialog.Window().IsWindow());
    const auto saved = nlohmann::json::parse(quorv::testing::TempFolder::ReadFile(folder / ConfigManager::kFileName));
    EXPECT_EQ(saved["global"]["exclude"], nlohmann::json::parse(R"([{"type":"process","value":"notepad.exe"}])"));
    EXPECT_EQ(pushes.count, 1);
    EXPECT_EQ(tips.texts, std::vector<std::string>{"Excluded Process: notepad.exe"});
    dialog.Close();
    PumpMessages();
}

}  // namespace
}  // namespace quorv
