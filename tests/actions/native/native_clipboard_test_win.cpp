// Clipboard requests against the system clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/commands/default_native_services.h"
#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/main_window_commands.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "tests/actions/commands/platform_desktop.h"
#include "tests/support/clipboard_holder_win.h"

namespace quorv {
namespace {

TEST(NativeClipboardWin, SetTextThenReadItBack) {
    ConfigManager config;  // empty: the commands used here read no setting
    testing::FakeScreenshotOverlay screenshotOverlay;
    MainWindowLink noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    ActionContext context;
    const nlohmann::json set =
        NativeActions::Dispatch("set_clipboard", nlohmann::json::array({"h\u00e9llo \u4e16"}), context, program);
    EXPECT_EQ(set, (nlohmann::json{{"ok", true}, {"value", nullptr}}));
    const nlohmann::json read = NativeActions::Dispatch("get_clipboard", nlohmann::json::object(), context, program);
    EXPECT_EQ(read["value"], "h\u00e9llo \u4e16");
}

class RecordingReports final : public ErrorReports {
public:
    bool IsEnabled() const override { return true; }
    void RecordEvent(std::string category, std::string name, std::string, DiagnosticFields) override {
        events.push_back(category + "/" + name);
    }

    std::vector<std::string> events;
};

TEST(NativeClipboardWin, AClipboardHeldByAnotherProgramIsRecordedInTheReportsTheSetWasHanded) {
    ConfigManager config;
    testing::FakeScreenshotOverlay screenshotOverlay;
    MainWindowLink noMainWindow;
    RecordingReports reports;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), reports);
    ActionContext context;
    {
        test_support::ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        NativeActions::Dispatch("set_clipboard", nlohmann::json::array({"kept out"}), context, program);
    }
    EXPECT_EQ(reports.events, (std::vector<std::string>{"clipboard/set_text_open_failed"}));
}

}  // namespace
}  // namespace quorv
