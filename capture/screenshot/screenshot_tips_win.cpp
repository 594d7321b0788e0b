#include "capture/screenshot/screenshot_tips_win.h"

#include <utility>

#include "app/i18n/translator.h"
#include "app/runtime/tip_shower.h"
#include "app/util/debug_log.h"
#include "capture/image/image_codecs_win.h"

namespace quorv {

void ShowScreenshotTip(TipShower& tips, const Translator& texts, const std::string& key, const std::string& fallback) {
    tips.ShowTip(texts.Translate(key, fallback), 3000, "bottom_right");
}

namespace {

bool TellCopy(TipShower& tips, const Translator& texts, bool copied, std::int32_t width, std::int32_t height,
              const char* tag) {
    if (copied)
        LogFormat("[{}] copied {} x {} to the clipboard", tag, width, height);
    else
        LogFormat("[{}] the clipboard did not take the {} x {} image", tag, width, height);
    // "Copied" only when the clipboard took it.
    if (copied)
        ShowScreenshotTip(tips, texts, "screenshot.status.copied", "Copied to clipboard");
    else
        ShowClipboardBusyTip(tips, texts);
    return copied;
}

}  // namespace

bool CopyImageWithTip(TipShower& tips, const Translator& texts, ErrorReports& reports, Utils::ClipboardOwner& clipboard,
                      const PixelImage& image, const char* tag) {
    const bool copied = Utils::CopyImageToClipboard(clipboard, image, reports);
    return TellCopy(tips, texts, copied, image.width, image.height, tag);
}

bool CopyImageWithTip(TipShower& tips, const Translator& texts, ErrorReports& reports, Utils::ClipboardOwner& clipboard,
                      Utils::ClipboardDib dib, const char* tag, const std::function<void()>& placed) {
    const std::int32_t width = dib.Width();
    const std::int32_t height = dib.Height();
    const bool copied = Utils::PlaceImageOnClipboard(clipboard, std::move(dib), reports);
    if (placed)
        placed();
    return TellCopy(tips, texts, copied, width, height, tag);
}

void ShowClipboardBusyTip(TipShower& tips, const Translator& texts) {
    ShowScreenshotTip(tips, texts, "screenshot.status.copy_failed", "Could not copy: the clipboard is busy");
}

void ShowCaptureFailureTip(TipShower& tips, const Translator& texts) {
    ShowScreenshotTip(tips, texts, "screenshot.status.failed", "Screenshot failed");
}

}  // namespace quorv
