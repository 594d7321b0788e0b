// What the screenshot controller does with a finished overlay: the clipboard, a saved file, or a hand-over to
// the tools that pin, read text, read QR codes, lock a region or continue as a long screenshot.

#include <string>
#include <utility>

#include "app/telemetry/error_reports.h"
#include "app/util/clock.h"
#include "app/util/debug_log.h"
#include "app/util/utils_files_win.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/screenshot/screenshot_controller_win.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "capture/screenshot/window_candidates_win.h"

namespace quorv {

void ScreenshotController::HandleScreenshotResult(NativeImageResult result, std::optional<Utils::ClipboardDib> dib) {
    bool over = true;  // the capture ends with this result
    window_.guard("output", [&] {
        const ScreenshotResultAction action = DecideScreenshotResult(result.kind, resultPending_, mode_);
        if (action == ScreenshotResultAction::CloseAfterRelease) {
            BeginRightClickClose();
            over = false;
            return;
        }
        if (action == ScreenshotResultAction::Ignore) {
            over = false;
            return;
        }
        const RECT selection{result.left + origin_.x, result.top + origin_.y, result.right + origin_.x,
                             result.bottom + origin_.y};
        HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(result.window));
        if (window != nullptr && !::IsWindow(window))
            window = nullptr;
        if (!result.image.IsValid()) {
            reports_.RecordEvent("screenshot", "image_invalid", std::string(ScreenshotResultName(result.kind)));
            LogFormat("[Screenshot] the {} result carries no image", ScreenshotResultName(result.kind));
            ShowCaptureFailureTip(tips_, texts_);
            return;
        }
        switch (action) {
            case ScreenshotResultAction::Save:
                SaveResult(std::move(result.image), window);
                over = false;
                return;
            case ScreenshotResultAction::Copy:
                CopyResult(result.image, std::move(dib));
                break;
            default:
                HandOff(action, selection, window, result.image);
                break;
        }
    });
    if (over)
        Close();
}

std::wstring ScreenshotController::ResultName(HWND window) const {
    if (!captureName_.empty())
        return captureName_;
    return Utils::MakeCaptureFileName(window != nullptr ? window : foregroundRoot_, L"Screenshot");
}

void ScreenshotController::CopyResult(const PixelImage& image, std::optional<Utils::ClipboardDib> dib) {
    if (!dib)
        dib = Utils::ClipboardDib::FromPixels(image);
    if (!dib) {
        reports_.RecordEvent("image_clipboard", "dib_alloc_failed", std::to_string(GetLastError()));
        LogFormat("[Screenshot] the clipboard did not take the {} x {} image", image.width, image.height);
        ShowClipboardBusyTip(tips_, texts_);
        return;
    }
    // The surface's export of the region, then milliseconds since it handed the result over: its clipboard
    // block written, the UI thread reached, the block placed (the copy's log line and tip follow).
    std::int64_t placedAtMs = 0;
    CopyImageWithTip(tips_, texts_, reports_, clipboard_, std::move(*dib), "Screenshot",
                     [&placedAtMs] { placedAtMs = SteadyClockMs(); });
    if (resultAtMs_ != 0 && placedAtMs != 0)
        LogFormat("[Screenshot] copy steps:{} clipboard {}", resultTrace_, placedAtMs - resultAtMs_);
    resultAtMs_ = 0;
}

void ScreenshotController::SaveResult(PixelImage image, HWND window) {
    const std::wstring name = ResultName(window);
    HideOverlay();
    resultPending_ = true;
    const HWND own = window_.Handle();
    const std::uint64_t generation = captureGeneration_.load();
    auto finished = [this, own, generation](SaveDialog::Result saved) {
        if (window_.Handle() != own || captureGeneration_.load() != generation)
            return;
        resultPending_ = false;
        LogFormat("[Screenshot] save finished: {}", static_cast<int>(saved));
        if (saved == SaveDialog::Result::Saved)
            Close();
        else
            ActivateSurface();
    };
    const bool queued = links_.saves != nullptr &&
                        links_.saves->SaveImageAsync(std::move(image), name, "screenshot", std::move(finished));
    if (!queued) {
        resultPending_ = false;
        Log("[Screenshot] the save could not be queued");
        ActivateSurface();
    }
}

void ScreenshotController::HandOff(ScreenshotResultAction action, const RECT& selection, HWND window,
                                   const PixelImage& image) {
    const ScreenshotHandOffs& handOffs = links_.handOffs;
    const ScreenshotHandOffs::Handler* handler = nullptr;
    const char* name = "";
    switch (action) {
        case ScreenshotResultAction::Pin:
            handler = &handOffs.pin, name = "pin";
            break;
        case ScreenshotResultAction::Ocr:
            handler = &handOffs.recognizeText, name = "text recognition";
            break;
        case ScreenshotResultAction::Qr:
            handler = &handOffs.decodeQr, name = "QR decoding";
            break;
        case ScreenshotResultAction::CropLock:
            handler = &handOffs.cropLock, name = "crop-lock";
            if (window == nullptr)
                window = FindTargetWindow(selection, windowRects_);
            if (window == nullptr) {
                Log("[Screenshot] crop-lock: no window under the selection");
                return;
            }
            break;
        case ScreenshotResultAction::Long:
            HideOverlay();
            handler = &handOffs.longScreenshot, name = "long screenshot";
            break;
        default:
            return;
    }
    if (!*handler) {
        LogFormat("[Screenshot] no {} hand-off is connected", name);
        ShowCaptureFailureTip(tips_, texts_);
        return;
    }
    if (!(*handler)(selection, window, image, ResultName(window))) {
        LogFormat("[Screenshot] {} did not take the capture", name);
        ShowCaptureFailureTip(tips_, texts_);
    }
}

}  // namespace quorv
