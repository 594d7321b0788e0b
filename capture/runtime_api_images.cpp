#include "capture/runtime_api_images.h"

#include "actions/runtime/runtime_api_services.h"
#include "capture/image/image_codecs.h"

namespace quorv {

void WireRuntimeApiImageDecoder(RuntimeApiServices& services, ErrorReports& reports) {
    services.decodeImageSize = [&reports](const std::vector<std::uint8_t>& bytes) -> std::optional<ImageSize> {
        const std::optional<PixelImage> image = Utils::DecodeImage(bytes, reports);
        if (!image) {
            return std::nullopt;
        }
        return ImageSize{image->width, image->height};
    };
}

}  // namespace quorv
