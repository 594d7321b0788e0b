#pragma once
// PNG bytes to premultiplied ARGB words, for renderer builds whose PNG loader cannot read from memory.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo::detail {

bool looksLikePng(const void* data, std::size_t length);

// False for anything that is not a complete PNG, or one larger than 16384 pixels a side.
bool decodePngToArgb(const void* data, std::size_t length, std::vector<std::uint32_t>& pixels, int& width, int& height);

}  // namespace lumo::detail
