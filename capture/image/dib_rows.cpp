#include "capture/image/dib_rows.h"

#include <cstring>

namespace quorv {

void WriteOpaqueDibRows(const PixelImage& image, std::uint8_t* out) {
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t stride = width * 4;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint32_t* in = image.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* row = out + static_cast<std::size_t>(image.height - 1 - y) * stride;
        // The words' bytes are B, G, R, A already: one pass divides the translucent ones' colours and
        // makes every pixel opaque.
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t word = in[x];
            const std::uint32_t opaque = ((word >> 24) == 255 ? word : StraightPixel(word)) | 0xFF000000u;
            std::memcpy(row + x * 4, &opaque, 4);
        }
    }
}

}  // namespace quorv
