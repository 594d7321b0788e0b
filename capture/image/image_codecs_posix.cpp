// The native build's codecs: libpng.

#include "app/util/debug_log.h"
#include "capture/image/encode_input_check.h"
#include "capture/image/image_codecs.h"
#include "capture/image/libpng_codec.h"

namespace quorv {

namespace Utils {

std::vector<std::uint8_t> EncodePng(const PixelImage& image, ErrorReports& reports) {
    const EncodeInputCheck check = CheckEncodeInput(image);
    if (check != EncodeInputCheck::Ok) {
        ReportImageError(reports, EncodeInputCheckName(check));
        return {};
    }
    std::vector<std::uint8_t> png = LibPng::EncodeOpaque(image);
    if (png.empty())
        ReportImageError(reports, "png_encode_failed");
    return png;
}

std::optional<PixelImage> DecodeImage(const std::vector<std::uint8_t>& bytes, ErrorReports& reports) {
    if (bytes.empty()) {
        ReportImageError(reports, "image_decode_empty");
        Log("[Image] DecodeImage: no bytes");
        return std::nullopt;
    }
    PixelImage image = LibPng::DecodePremultiplied(bytes.data(), bytes.size());
    if (!image.IsValid()) {
        ReportImageError(reports, "image_decode_failed");
        LogFormat("[Image] DecodeImage: {} bytes do not decode", bytes.size());
        return std::nullopt;
    }
    return image;
}

}  // namespace Utils

PixelImage DecodePixelImage(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > kMaxCodecBytes)
        return {};
    return LibPng::DecodePremultiplied(data, size);
}

std::vector<std::uint8_t> EncodePixelImagePng(const PixelImage& image) {
    return LibPng::EncodeWithAlpha(image);
}

}  // namespace quorv
