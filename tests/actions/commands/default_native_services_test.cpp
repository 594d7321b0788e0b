// The program's native services: the built-in handlers alone leave every handler family empty, the
// program's set fills every handler, and its handlers reach the windows it was handed.
#include "actions/commands/default_native_services.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/exclude_dialog_shower.h"
#include "app/runtime/main_window_commands.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "tests/actions/commands/platform_desktop.h"
#include "tests/app/runtime/counted_settings_push.h"
#include "tests/support/stand_in_main_window.h"

namespace quorv {
namespace {

// Each handler by name, and whether it is filled.
std::vector<std::pair<std::string, bool>> FilledNativeHandlers(const NativeServices& services) {
    return {{"getClipboardText", static_cast<bool>(services.getClipboardText)},
            {"setClipboardText", static_cast<bool>(services.setClipboardText)},
            {"getBrightness", static_cast<bool>(services.getBrightness)},
            {"setBrightness", static_cast<bool>(services.setBrightness)},
            {"showTips", static_cast<bool>(services.showTips)},
            {"showQrCode", static_cast<bool>(services.showQrCode)},
            {"translate", static_cast<bool>(services.translate)},
            {"open", static_cast<bool>(services.open)},
            {"openTarget", static_cast<bool>(services.openTarget)},
            {"screenshot", static_cast<bool>(services.screenshot)},
            {"windowCommand", static_cast<bool>(services.windowCommand)},
            {"postWindowMessage", static_cast<bool>(services.postWindowMessage)},
            {"runWindowCommand", static_cast<bool>(services.runWindowCommand)},
            {"runInternalCommand", static_cast<bool>(services.runInternalCommand)},
            {"sendKeys", static_cast<bool>(services.sendKeys)},
            {"click", static_cast<bool>(services.click)},
            {"mouseMove", static_cast<bool>(services.mouseMove)},
            {"getConfig", static_cast<bool>(services.getConfig)},
            {"toggleConfig", static_cast<bool>(services.toggleConfig)},
            {"setConfig", static_cast<bool>(services.setConfig)}};
}

TEST(DefaultNativeServices, TheProgramsSetFillsEveryPieceTheBuiltInSetOnlyItsOwn) {
    constexpr std::size_t kBuiltInPieces = 7;
    ConfigManager config;
    testing::FakeScreenshotOverlay screenshotOverlay;
    test_support::StandInMainWindow noMainWindow;
    const auto program = FilledNativeHandlers(
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports()));
    const DesktopSystem desktop = testing::PlatformDesktopWithoutTray();
    StandInTipShower tips;
    StandInQrCodeShower qrCodes;
    const auto builtIn = FilledNativeHandlers(
        BuiltInNativeServices(tips, qrCodes, FallbackTexts(), desktop.brightness, NoErrorReports(), desktop.clipboard));
    ASSERT_EQ(program.size(), builtIn.size());
    for (std::size_t i = 0; i < program.size(); ++i) {
        EXPECT_TRUE(program[i].second) << program[i].first;
        EXPECT_EQ(builtIn[i].second, i < kBuiltInPieces) << builtIn[i].first;
    }
}

// The tips, QR code and exclusion dialog windows, recording what they are asked in one list.
class RecordingWindows final : public TipShower, public QrCodeShower, public ExcludeDialogShower {
public:
    bool ShowTip(const std::string& text, int durationMs, const std::string& placement) override {
        calls.push_back("tip " + text + " " + std::to_string(durationMs) + " " + placement);
        return true;
    }
    void ShowQrCode(const std::string& text) override { calls.push_back("qr " + text); }
    void ShowExcludeDialog(const ActionContext&) override { calls.push_back("exclude dialog"); }
    std::vector<std::string> calls;
};

TEST(DefaultNativeServices, TipsQrCodesAndTheExclusionDialogReachTheWindowsTheSetWasHanded) {
    ConfigManager config;
    testing::FakeScreenshotOverlay screenshotOverlay;
    RecordingWindows windows;
    testing_support::CountedSettingsPush pushes;
    test_support::StandInMainWindow noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, {windows, windows, pushes, windows}, noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    program.showTips("hello", 1500, "center");
    program.showQrCode("https://example.org");
    ActionContext context;
    program.runInternalCommand(L"excludeApp", context);  // no rule kind: the dialog
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"tip hello 1500 center", "qr https://example.org", "exclude dialog"}));
    EXPECT_EQ(pushes.count, 0);
}

}  // namespace
}  // namespace quorv
