#include "capture/screenshot/screenshot_text_jobs_win.h"

#include <exception>
#include <string>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_schema.h"
#include "app/config/sections/switch_sections.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/i18n/language_manager.h"
#include "app/runtime/tip_shower.h"
#include "app/runtime/ui_poster.h"
#include "app/runtime/workers.h"
#include "app/telemetry/clipboard_reports.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "capture/ocr/ocr_service.h"
#include "capture/ocr/ocr_text.h"
#include "capture/ocr/text_recognition.h"
#include "capture/qr/qr_codec.h"
#include "capture/screenshot/screenshot_tips_win.h"

namespace quorv {

namespace {

// Long enough to read the reason.
constexpr int kOcrFailureTipMs = 6000;

void ShowRecognitionTip(TipShower& tips, const Translator& texts, ErrorReports& reports,
                        Utils::ClipboardOwner& clipboard, const TextRecognitionResult& result) {
    if (result.ok && HasVisibleText(result.text)) {
        if (Utils::SetClipboardText(clipboard, result.text, ClipboardReportsTo(reports))) {
            ShowScreenshotTip(tips, texts, "ocr.status.success", "Text recognized and copied");
        } else {
            Log("[Screenshot] the clipboard did not take the recognized text");
            ShowClipboardBusyTip(tips, texts);
        }
    } else if (result.ok) {
        ShowScreenshotTip(tips, texts, "ocr.status.no_text", "No text recognized");
    } else if (result.reason.empty()) {
        ShowScreenshotTip(tips, texts, "ocr.status.failed", "Text recognition failed");
    } else {
        const std::string form = texts.Translate("ocr.status.failed_reason", "Text recognition failed: {}.");
        tips.ShowTip(FillTextPlaceholder(form, result.reason), kOcrFailureTipMs, "bottom_right");
    }
}

bool StartRecognition(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                      UiPoster& ui, Utils::ClipboardOwner& clipboard, const PostJob& postToBackgroundPool,
                      const PostJob& postToIoPool, const PixelImage& image) {
    const ConfigManager::Snapshot snapshot = config.GetSnapshot();
    const SectionReader ocr(*snapshot, OcrConfig::kSection);
    const std::string engine = ocr(OcrConfig::kEngine);
    const std::string endpoint = engine == kOcrEngineNetwork ? ocr(OcrConfig::kEndpoint) : std::string();
    auto job = [&tips, &texts, &reports, &ui, &clipboard, image, engine, endpoint] {
        TextRecognitionResult result =
            engine == kOcrEngineNetwork ? RecognizeTextOnline(image, endpoint, reports) : RecognizeText(image, reports);
        if (!ui.PostToUi([&tips, &texts, &reports, &clipboard, result = std::move(result)] {
                ShowRecognitionTip(tips, texts, reports, clipboard, result);
            }))
            reports.RecordEvent("screenshot", "ocr_result_not_posted", engine);
    };
    // The network engine waits on the network: it takes the I/O pool and leaves the background pool free.
    const bool posted = (engine == kOcrEngineNetwork ? postToIoPool : postToBackgroundPool)(std::move(job));
    if (!posted)
        reports.RecordEvent("screenshot", "ocr_job_not_posted", engine);
    return posted;
}

bool StartQrDecoding(TipShower& tips, const Translator& texts, ErrorReports& reports, UiPoster& ui,
                     Utils::ClipboardOwner& clipboard, const PostJob& postToBackgroundPool, const PixelImage& image) {
    return postToBackgroundPool([&tips, &texts, &reports, &ui, &clipboard, image] {
        std::string text;
        try {
            text = DecodeQrCode(image);
        } catch (const std::exception& e) {
            LogFormat("[Screenshot] QR decode failed: {}", e.what());
        } catch (...) {
            Log("[Screenshot] QR decode failed");
        }
        const bool posted = ui.PostToUi([&tips, &texts, &reports, &clipboard, text] {
            LogFormat("[Screenshot] QR decoding read {} bytes", text.size());
            if (!text.empty() && !Utils::SetClipboardText(clipboard, Utf8ToWide(text), ClipboardReportsTo(reports))) {
                Log("[Screenshot] the clipboard did not take the QR code content");
                ShowClipboardBusyTip(tips, texts);
            } else if (!text.empty()) {
                ShowScreenshotTip(tips, texts, "qrcode.status.success", "QR code content copied");
            } else {
                ShowScreenshotTip(tips, texts, "qrcode.status.failed", "No QR code found");
            }
        });
        if (!posted)
            Log("[Screenshot] the QR result could not be handed to the UI thread");
    });
}

}  // namespace

void FillTextReadingHandOffs(ScreenshotHandOffs& handOffs, const ConfigManager& config, TipShower& tips,
                             const Translator& texts, ErrorReports& reports, UiPoster& ui,
                             Utils::ClipboardOwner& clipboard, PostJob postToBackgroundPool, PostJob postToIoPool) {
    handOffs.recognizeText = [&config, &tips, &texts, &reports, &ui, &clipboard, postToBackgroundPool, postToIoPool](
                                 const RECT&, HWND, const PixelImage& image, const std::wstring&) {
        return StartRecognition(config, tips, texts, reports, ui, clipboard, postToBackgroundPool, postToIoPool, image);
    };
    handOffs.decodeQr = [&tips, &texts, &reports, &ui, &clipboard,
                         postToBackgroundPool = std::move(postToBackgroundPool)](
                            const RECT&, HWND, const PixelImage& image, const std::wstring&) {
        return StartQrDecoding(tips, texts, reports, ui, clipboard, postToBackgroundPool, image);
    };
}

}  // namespace quorv
