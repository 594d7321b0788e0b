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

// The whole file (header, info header, pixels). The image must be consistent: width and height at
// least 1, stride at least width * 4, at least stride * height pixel bytes; empty otherwise.
std::vector<std::uint8_t> BuildOcrBitmap(const Utils::ImageBuffer& image);

}  // namespace quorv
