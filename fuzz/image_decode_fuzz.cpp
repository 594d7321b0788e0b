// Fuzzes the image reader: the bytes are read as a PNG data URL and decoded, and decoded directly
// as image bytes by the libpng decoder (the native build's codec). A decoded image must have the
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

void Decode(const std::uint8_t* data, std::size_t size) {
    const quorv::PixelImage pixels = quorv::LibPng::DecodePremultiplied(data, size);
    if (!pixels.IsValid())
        return;
    Check(pixels.width > 0 && pixels.height > 0);
    Check(pixels.pixels.size() == static_cast<std::size_t>(pixels.width) * pixels.height);
    // Premultiplied colours never exceed their alpha.
    for (std::uint32_t word : pixels.pixels)
        Check((word & 0xFF) <= word >> 24 && ((word >> 8) & 0xFF) <= word >> 24 && ((word >> 16) & 0xFF) <= word >> 24);
    // Encoding what was decoded as an opaque file gives the straight colours back, every pixel opaque.
    const std::vector<std::uint8_t> png = quorv::LibPng::EncodeOpaque(pixels);
    Check(!png.empty());
    const quorv::PixelImage again = quorv::LibPng::DecodePremultiplied(png.data(), png.size());
    Check(again.IsValid() && again.width == pixels.width && again.height == pixels.height);
    for (std::size_t i = 0; i < again.pixels.size(); ++i)
        Check(again.pixels[i] == (quorv::StraightPixel(pixels.pixels[i]) | 0xFF000000u));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::vector<std::uint8_t>> png = quorv::ReadPngDataUrl(text)) {
        Check(quorv::HasPngSignature(png->data(), png->size()));
        Decode(png->data(), png->size());
    }
    Decode(data, size);
    return 0;
}
