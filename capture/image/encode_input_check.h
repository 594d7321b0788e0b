#pragma once
// The input checks every opaque PNG encoder of a PixelImage makes before it allocates anything.

#include <cstdint>
#include <string_view>

#include "capture/image/image_buffer.h"

namespace quorv {

enum class EncodeInputCheck {
    Ok,
    // Width or height below 1, width above kMaxEncodeWidth, no pixels, more than 0xFFFFFFFF bytes of
    // them, or more than width * height of them.
    BadShape,
    // height * width * 4 does not fit in a size_t.
    RowBytesOverflow,
    // Fewer pixels than width * height.
    PixelsTooShort,
};

// Widest image an encoder takes: width * 4 must fit in a signed 32-bit stride.
inline constexpr std::int64_t kMaxEncodeWidth = 0x1FFFFFFF;
// Most bytes of input or output of one codec call.
inline constexpr std::uint64_t kMaxCodecBytes = 0xFFFFFFFFu;

// The checks in their order; the first that fails is returned.
EncodeInputCheck CheckEncodeInput(const PixelImage& image);

// The name of a failed check as the error reports record it.
std::string_view EncodeInputCheckName(EncodeInputCheck check);

}  // namespace quorv
