#pragma once
// The region screenshot controller with its real overlay and toolbar and what they need around them, in the light
// theme, for a test or bench that shows and closes captures in its own process: the toolbar's icons, the toolkit,
// a dispatch window whose posted calls run from the caller's pump, a clipboard opened without an owner window and
// the pool where a capture's copy is made ready.

#include <windows.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/ui_dispatch.h"
#include "app/runtime/workers.h"
#include "app/telemetry/error_reports.h"
#include "capture/screenshot/screenshot_controller_win.h"
#include "overlays/popup/toolkit_application.h"
#include "tests/overlays/message_pump_win.h"
#include "tests/overlays/recorded_tips.h"
#include "tests/overlays/ui_dispatch_window_win.h"
#include "tests/support/loaded_resources.h"

namespace quorv {

struct ScreenshotControllerRig {
    ScreenshotControllerRig() { config.Set("", {{"general", {{"theme", "light"}}}}); }

    // Starts a capture and waits for its overlay; false when this machine shows none.
    bool ShowOverlay(const wchar_t* reason) {
        if (frame.EnsureWindow() == nullptr)
            return false;
        frame.Start(CaptureMode::Free, std::nullopt, reason);
        return PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000) &&
               frame.OverlayVisible();
    }

    ConfigManager config;
    const test_support::LoadedResources resources;  // the toolbar's icons
    RecordedTips tips;
    ToolkitApplication toolkit;     // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;  // the controller's posted calls run from the caller's pump
    UiDispatcher noUiWindow;        // the copies open the clipboard without an owner
    Utils::ClipboardOwner clipboard{noUiWindow};
    // Where the clipboard block and the copy's memory are made ready while a region is chosen.
    ThreadPool background{"screenshot rig background", 2};
    ScreenshotController frame{config,
                               tips,
                               FallbackTexts(),
                               NoErrorReports(),
                               dispatch.ui(),
                               toolkit,
                               clipboard,
                               {.createWindow = [this] { return frame.EnsureWindow() != nullptr; },
                                .handOffs = {},
                                .resources = &resources,
                                .postToBackgroundPool = PostTo(background)}};
};

}  // namespace quorv
