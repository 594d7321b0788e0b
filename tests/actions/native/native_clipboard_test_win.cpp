// Clipboard requests against the system clipboard.
#include <gtest/gtest.h>

#include <variant>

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
#include "tests/support/stand_in_main_window.h"

namespace quorv {
namespace {

TEST(NativeClipboardWin, SetTextThenReadItBack) {
    ConfigManager config;  // empty: the commands used here read no setting
    testing::FakeScreenshotOverlay screenshotOverlay;
    test_support::StandInMainWindow noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    ActionContext context;
    const NativeValue set = NativeActions::Run(SetClipboardCall{"h\u00e9llo \u4e16"}, context, program);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(set));
    const NativeValue read = NativeActions::Run(GetClipboardCall{}, context, program);
    EXPECT_EQ(std::get<std::string>(read), "h\u00e9llo \u4e16");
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
    test_support::StandInMainWindow noMainWindow;
    RecordingReports reports;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), reports);
    ActionContext context;
    {
        test_support::ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        NativeActions::Run(SetClipboardCall{"kept out"}, context, program);
    }
    EXPECT_EQ(reports.events, (std::vector<std::string>{"clipboard/set_text_open_failed"}));
}

}  // namespace
}  // namespace quorv
