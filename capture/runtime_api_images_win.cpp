#include <windows.h>

#include "actions/runtime/runtime_api_services.h"
#include "app/util/text_conversion.h"
#include "capture/image/floating_windows_hidden_win.h"
#include "capture/image/image_codecs.h"
#include "capture/image/image_codecs_win.h"
#include "capture/ocr/text_recognition.h"
#include "capture/runtime_api_images.h"

namespace quorv {

namespace {

std::optional<PixelImage> CaptureRegion(const ScreenRect& region) {
    return CaptureScreenWithoutFloatingWindows(RECT{region.left, region.top, region.right, region.bottom});
}

}  // namespace

void WireRuntimeApiImages(RuntimeApiServices& services, ErrorReports& reports) {
    WireRuntimeApiImageDecoder(services, reports);
    // An image whose encoding failed comes back with no PNG bytes.
    services.captureRegionPng = [&reports](const ScreenRect& region) -> std::optional<EncodedImage> {
        const std::optional<PixelImage> image = CaptureRegion(region);
        if (!image) {
            return std::nullopt;
        }
        return EncodedImage{Utils::EncodePng(*image, reports), image->width, image->height};
    };
    services.recognizeRegionText = [&reports](const ScreenRect& region) -> std::optional<std::string> {
        const std::optional<PixelImage> image = CaptureRegion(region);
        if (!image) {
            return std::nullopt;
        }
        const TextRecognitionResult result = RecognizeText(*image, reports);
        if (!result.ok) {
            return std::nullopt;
        }
        return WideToUtf8(result.text);
    };
}

}  // namespace quorv
