#include "capture/screenshot/screenshot_tips_win.h"

#include "app/i18n/translator.h"
#include "app/util/debug_log.h"
#include "capture/image/image_codecs_win.h"
#include "overlays/shared/show_tip_win.h"

namespace quorv {

void ShowScreenshotTip(const ConfigManager& config, const Translator& texts, const std::string& key,
                       const std::string& fallback) {
    ShowTip(config, texts.Translate(key, fallback), 3000, "bottom_right");
}

bool CopyImageWithTip(const ConfigManager& config, const Translator& texts, ErrorReports& reports,
                      Utils::ClipboardOwner& clipboard, const Utils::ImageBuffer& image, const char* tag) {
    const bool copied = Utils::CopyImageToClipboard(clipboard, image, reports);
    if (copied)
        LogFormat("[{}] copied {} x {} to the clipboard", tag, image.width, image.height);
    else
        LogFormat("[{}] the clipboard did not take the {} x {} image", tag, image.width, image.height);
    // "Copied" only when the clipboard took it.
    if (copied)
        ShowScreenshotTip(config, texts, "screenshot.status.copied", "Copied to clipboard");
    else
        ShowClipboardBusyTip(config, texts);
    return copied;
}

void ShowClipboardBusyTip(const ConfigManager& config, const Translator& texts) {
    ShowScreenshotTip(config, texts, "screenshot.status.copy_failed", "Could not copy: the clipboard is busy");
}

void ShowCaptureFailureTip(const ConfigManager& config, const Translator& texts) {
    ShowScreenshotTip(config, texts, "screenshot.status.failed", "Screenshot failed");
}

}  // namespace quorv
