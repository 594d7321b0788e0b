#pragma once
// The image as the system recognizer takes it: an uncompressed 24-bit BMP file in memory, rows top-down
// and padded to 4 bytes.

#include <cstdint>
#include <vector>

#include "capture/image/image_buffer.h"

namespace quorv {

inline constexpr std::size_t kOcrBitmapHeaderBytes = 54;

// Bytes of one BMP row: 3 per pixel, padded to a multiple of 4.
std::uint32_t OcrBitmapRowBytes(std::int32_t width);

// The whole file (header, info header, pixels): each pixel's colours with straight alpha, the alpha
// itself dropped. Empty for an invalid image.
std::vector<std::uint8_t> BuildOcrBitmap(const PixelImage& image);

}  // namespace quorv
