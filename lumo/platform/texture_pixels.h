#pragma once
// Pixel rows as the GPU surfaces move them: OpenGL keeps rows bottom-up, the toolkit's snapshots and the
// window system's bitmaps keep them top-down. Pixels are 32-bit premultiplied ARGB (bytes B, G, R, A).

#include <cstdint>
#include <vector>

namespace lumo {

// Swaps row i with row height - 1 - i for every i below height / 2. A buffer smaller than width x height
// is left alone.
void flipRows(std::vector<std::uint32_t>& pixels, int width, int height);

// A straight-alpha 0xAARRGGBB colour as the premultiplied pixel the surfaces hold (channels rounded).
std::uint32_t premultiplyPixel(std::uint32_t straightArgb);

// True when no colour channel of any pixel exceeds its alpha, as premultiplied pixels must be.
bool pixelsPremultiplied(const std::uint32_t* pixels, std::size_t count);

}  // namespace lumo
