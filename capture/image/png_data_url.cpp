#include "capture/image/png_data_url.h"

#include <cstring>

#include "app/util/text_conversion.h"

namespace quorv {
bool HasPngSignature(const std::uint8_t* bytes, std::size_t size) {
    return bytes != nullptr && size >= sizeof(kPngSignature) &&
           std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) == 0;
}

std::string MakePngDataUrl(const std::vector<std::uint8_t>& png) {
    std::string url(kPngDataUrlPrefix);
    url += EncodeBase64(png.data(), png.size());
    return url;
}

bool IsPngDataUrl(std::string_view text) {
    return text.starts_with(kPngDataUrlPrefix);
}

std::optional<std::vector<std::uint8_t>> ReadPngDataUrl(std::string_view text) {
    if (!IsPngDataUrl(text))
        return std::nullopt;
    std::vector<std::uint8_t> bytes = Base64Decode(text.substr(kPngDataUrlPrefix.size()));
    if (!HasPngSignature(bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

}  // namespace quorv
