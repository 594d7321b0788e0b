#include "capture/image/image_buffer.h"

namespace quorv {

bool PixelImage::IsValid() const {
    if (width <= 0 || height <= 0)
        return false;
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) == pixels.size();
}

std::uint32_t PixelImage::At(std::int32_t x, std::int32_t y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

}  // namespace quorv
