#pragma once
// PNG bytes to premultiplied ARGB words, for renderer builds whose PNG loader cannot read from memory.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo::detail {

bool looksLikePng(const void* data, std::size_t length);

// The most pixels a PNG may have: 16384 a side.
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t{16384} * 16384;

// False for anything that is not a complete PNG, one larger than 16384 pixels a side, or one of more
// than `maxPixels` pixels; the size is read from the header before any pixel is decoded or memory
// for them is taken.
bool decodePngToArgb(const void* data, std::size_t length, std::uint64_t maxPixels, std::vector<std::uint32_t>& pixels,
                     int& width, int& height);

}  // namespace lumo::detail
