// Fuzzes the image readers: the bytes are read as a PNG data URL and decoded, and decoded directly
// as image bytes by both libpng decoders (the native build's codecs). A decoded image must have the
// promised shape; encoding it must give a file that decodes again to the same colours.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/image/libpng_codec.h"
#include "capture/image/png_data_url.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

void DecodeBoth(const std::uint8_t* data, std::size_t size) {
    const std::optional<quorv::Utils::ImageBuffer> image = quorv::LibPng::DecodeStraight(data, size);
    const quorv::PixelImage pixels = quorv::LibPng::DecodePremultiplied(data, size);
    // The straight decoder also refuses rows wider than a signed 32-bit stride.
    Check(!image || pixels.IsValid());
    if (!image)
        return;
    Check(image->width > 0 && image->height > 0 && image->stride == image->width * 4);
    Check(image->pixels.size() == static_cast<std::size_t>(image->stride) * image->height);
    Check(pixels.width == image->width && pixels.height == image->height);
    // Premultiplied colours never exceed their alpha.
    for (std::uint32_t word : pixels.pixels)
        Check((word & 0xFF) <= word >> 24 && ((word >> 8) & 0xFF) <= word >> 24 && ((word >> 16) & 0xFF) <= word >> 24);
    // Encoding what was decoded gives a file that decodes to the same colours.
    const std::vector<std::uint8_t> png = quorv::LibPng::EncodeOpaque(*image);
    Check(!png.empty());
    const std::optional<quorv::Utils::ImageBuffer> again = quorv::LibPng::DecodeStraight(png.data(), png.size());
    Check(again && again->width == image->width && again->height == image->height);
    for (std::size_t i = 0; i < again->pixels.size(); ++i)
        Check(i % 4 == 3 ? again->pixels[i] == 255 : again->pixels[i] == image->pixels[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::vector<std::uint8_t>> png = quorv::ReadPngDataUrl(text)) {
        Check(quorv::HasPngSignature(png->data(), png->size()));
        DecodeBoth(png->data(), png->size());
    }
    DecodeBoth(data, size);
    return 0;
}
