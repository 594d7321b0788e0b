// Fuzzes the wallpaper decoding of the device sharing page: the bytes are tried as the data URL text a
// peer sends, and as the payload of a PNG data URL. Whatever the text, the entry keeps it, and an image
// is only ever a real picture decoded from a PNG data URL within the length limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/util/text_conversion.h"
#include "fuzz/fuzz_support.h"
#include "lumo/platform/image.h"
#include "settings/pages/device_wallpaper.h"

namespace {

using fuzz_support::Check;

constexpr std::string_view kFuzzPngUrlPrefix = "data:image/png;base64,";

void CheckWallpaper(const std::string& url) {
    const quorv::settings::WallpaperEntry entry = quorv::settings::DecodeWallpaper(url);
    Check(entry.dataUrl == url);
    if (!entry.image)
        return;
    Check(url.starts_with(kFuzzPngUrlPrefix) && url.size() <= quorv::settings::kWallpaperUrlLimit);
    Check(!entry.image->empty() && entry.image->width() > 0 && entry.image->height() > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckWallpaper(std::string(reinterpret_cast<const char*>(data), size));
    CheckWallpaper(std::string(kFuzzPngUrlPrefix) + quorv::EncodeBase64(data, size));
    return 0;
}
