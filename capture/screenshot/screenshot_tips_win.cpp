#include "capture/screenshot/screenshot_tips_win.h"

#include "app/i18n/language_manager.h"
#include "overlays/tips/tips_frame_win.h"

namespace quorv {

void ShowScreenshotTip(const std::string& key, const std::string& fallback) {
    ShowTip(LanguageManager::Instance().Translate(key, fallback), 3000, "bottom_right");
}

void ShowCaptureFailureTip() {
    ShowScreenshotTip("screenshot.status.failed", "Screenshot failed");
}

}  // namespace quorv
