#include "devices/device_system.h"

#include <algorithm>
#include <cstdint>

namespace quorv {

ThumbnailSize WallpaperThumbnailSize(int imageWidth, int imageHeight) {
    if (imageWidth < 1 || imageHeight < 1)
        return {};
    // The scale min(270 / height, 480 / width) in whole numbers, so exact fits stay exact.
    const std::int64_t width = imageWidth;
    const std::int64_t height = imageHeight;
    ThumbnailSize size;
    if (480 * height <= 270 * width) {
        size.width = 480;
        size.height = static_cast<int>(std::max<std::int64_t>(1, height * 480 / width));
    } else {
        size.width = static_cast<int>(std::max<std::int64_t>(1, width * 270 / height));
        size.height = 270;
    }
    return size;
}

}  // namespace quorv
