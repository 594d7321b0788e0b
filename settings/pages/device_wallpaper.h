#pragma once
// A device's desktop wallpaper as the device sharing page shows it: a PNG data URL that arrives in the
// device snapshot, from this computer or from a peer over the network, decoded at most once per text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lumo {
class Image;
}

namespace quorv::settings {

// The longest wallpaper data URL that is decoded; a longer text shows the default wallpaper.
inline constexpr std::size_t kWallpaperUrlLimit = 2097152;
// The most pixels a wallpaper picture may have: the thumbnail every device serves fits 480 x 270.
inline constexpr std::uint64_t kWallpaperPixelLimit = 480 * 270;

struct WallpaperEntry {
    // The text the image was decoded from.
    std::string dataUrl;
    // Null when the text is no PNG data URL within the limit, or its payload is no picture.
    std::shared_ptr<lumo::Image> image;
};

// Decodes the text: "data:image/png;base64," followed by Base64 of a PNG file, at most
// kWallpaperUrlLimit characters. Anything else gives an entry without image.
WallpaperEntry DecodeWallpaper(std::string dataUrl);

}  // namespace quorv::settings
