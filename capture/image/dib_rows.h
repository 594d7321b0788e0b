#pragma once
// The pixel rows of a 32-bit bottom-up DIB (the clipboard's CF_DIB): the last image row first, B, G, R
// bytes with straight colours, every fourth byte 255.

#include <cstdint>

#include "capture/image/image_buffer.h"

namespace quorv {

// `out` holds width * height * 4 bytes; the image is valid.
void WriteOpaqueDibRows(const PixelImage& image, std::uint8_t* out);

}  // namespace quorv
