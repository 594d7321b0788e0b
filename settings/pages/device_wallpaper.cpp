#include "settings/pages/device_wallpaper.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/util/text_conversion.h"
#include "lumo/platform/image.h"

namespace quorv::settings {

namespace {

constexpr std::string_view kWallpaperUrlPrefix = "data:image/png;base64,";
constexpr std::uint8_t kWallpaperPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

WallpaperEntry DecodeWallpaper(std::string dataUrl) {
    WallpaperEntry entry;
    entry.dataUrl = std::move(dataUrl);
    const std::string_view url = entry.dataUrl;
    if (url.size() <= kWallpaperUrlPrefix.size() || url.size() > kWallpaperUrlLimit ||
        !url.starts_with(kWallpaperUrlPrefix))
        return entry;
    const std::vector<std::uint8_t> bytes = Base64Decode(url.substr(kWallpaperUrlPrefix.size()));
    // The text names a PNG file: other bytes (an SVG or animation text from a peer) are not decoded.
    if (bytes.size() < sizeof kWallpaperPngMagic ||
        std::memcmp(bytes.data(), kWallpaperPngMagic, sizeof kWallpaperPngMagic) != 0)
        return entry;
    auto image = lumo::Image::fromData(bytes.data(), bytes.size(), kWallpaperPixelLimit);
    if (image && !image->empty() && image->width() > 0 && image->height() > 0)
        entry.image = std::move(image);
    return entry;
}

}  // namespace quorv::settings
