// The program's native services: the built-in handlers alone leave every handler family empty, and
// the program's set fills every handler.
#include "actions/commands/default_native_services.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/feature_services.h"
#include "app/runtime/main_window_commands.h"
#include "tests/actions/commands/platform_desktop.h"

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
    const ScreenshotOverlayServices screenshotOverlay;
    FeatureServices features;
    MainWindowLink noMainWindow;
    const auto program =
        FilledNativeHandlers(DefaultNativeServices(config, screenshotOverlay, features, noMainWindow, FallbackTexts(),
                                                   testing::PlatformDesktopWithoutTray(), NoErrorReports()));
    const DesktopSystem desktop = testing::PlatformDesktopWithoutTray();
    const auto builtIn = FilledNativeHandlers(
        BuiltInNativeServices(features, FallbackTexts(), desktop.brightness, NoErrorReports(), desktop.clipboard));
    ASSERT_EQ(program.size(), builtIn.size());
    for (std::size_t i = 0; i < program.size(); ++i) {
        EXPECT_TRUE(program[i].second) << program[i].first;
        EXPECT_EQ(builtIn[i].second, i < kBuiltInPieces) << builtIn[i].first;
    }
}

}  // namespace
}  // namespace quorv
