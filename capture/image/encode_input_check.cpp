#include "capture/image/encode_input_check.h"

#include <cstddef>
#include <limits>

namespace quorv {

EncodeInputCheck CheckEncodeInput(const PixelImage& image) {
    const std::int64_t width = image.width;
    const std::int64_t height = image.height;
    const std::uint64_t words = image.pixels.size();
    if (width < 1 || height < 1 || width > kMaxEncodeWidth || words == 0 || words > kMaxCodecBytes / 4 ||
        words > static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height))
        return EncodeInputCheck::BadShape;
    if (static_cast<std::uint64_t>(width) * 4 >
        std::numeric_limits<std::size_t>::max() / static_cast<std::uint64_t>(height))
        return EncodeInputCheck::RowBytesOverflow;
    if (static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(width) > words)
        return EncodeInputCheck::PixelsTooShort;
    return EncodeInputCheck::Ok;
}

std::string_view EncodeInputCheckName(EncodeInputCheck check) {
    switch (check) {
        case EncodeInputCheck::Ok:
            return "png_encode_ok";
        case EncodeInputCheck::BadShape:
            return "png_encode_bad_shape";
        case EncodeInputCheck::RowBytesOverflow:
            return "png_encode_row_bytes_overflow";
        case EncodeInputCheck::PixelsTooShort:
            return "png_encode_pixels_short";
    }
    return "png_encode_unknown";
}

}  // namespace quorv
