#pragma once
// PNG encoding and decoding with libpng: the codec of the native build, and the reference that the
// Windows codecs are checked against. Every function reports failure by an empty result; libpng's
// errors never leave this module.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/image/image_buffer.h"

namespace quorv::LibPng {

// An opaque 24-bit RGB PNG of the image: straight colours, the alpha dropped. The image must pass
// CheckEncodeInput. Empty on failure.
std::vector<std::uint8_t> EncodeOpaque(const PixelImage& image);

// A 32-bit PNG with straight alpha of a valid premultiplied image. Empty on failure.
std::vector<std::uint8_t> EncodeWithAlpha(const PixelImage& image);

// The image as premultiplied words; invalid for bytes that are no complete PNG or more than
// maxPixels pixels.
PixelImage DecodePremultiplied(const std::uint8_t* data, std::size_t size,
                               std::uint64_t maxPixels = kMaxPixelImagePixels);

}  // namespace quorv::LibPng
