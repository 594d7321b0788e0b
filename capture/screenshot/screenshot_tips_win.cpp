#include "capture/screenshot/screenshot_tips_win.h"

#include "app/i18n/translator.h"
#include "app/util/debug_log.h"
#include "capture/image/image_codecs_win.h"
#include "overlays/shared/show_tip_win.h"

namespace quorv {

void ShowScreenshotTip(TipShower& tips, const Translator& texts, const std::string& key, const std::string& fallback) {
    tips.ShowTip(texts.Translate(key, fallback), 3000, "bottom_right");
}

bool CopyImageWithTip(TipShower& tips, const Translator& texts, ErrorReports& reports, Utils::ClipboardOwner& clipboard,
                      const Utils::ImageBuffer& image, const char* tag) {
    const bool copied = Utils::CopyImageToClipboard(clipboard, image, reports);
    if (copied)
        LogFormat("[{}] copied {} x {} to the clipboard", tag, image.width, image.height);
    else
        LogFormat("[{}] the clipboard did not take the {} x {} image", tag, image.width, image.height);
    // "Copied" only when the clipboard took it.
    if (copied)
        ShowScreenshotTip(tips, texts, "screenshot.status.copied", "Copied to clipboard");
    else
        ShowClipboardBusyTip(tips, texts);
    return copied;
}

void ShowClipboardBusyTip(TipShower& tips, const Translator& texts) {
    ShowScreenshotTip(tips, texts, "screenshot.status.copy_failed", "Could not copy: the clipboard is busy");
}

void ShowCaptureFailureTip(TipShower& tips, const Translator& texts) {
    ShowScreenshotTip(tips, texts, "screenshot.status.failed", "Screenshot failed");
}

}  // namespace quorv
