// The image an editor opens, named by a PNG data URL or a URL of the program's local resources.

#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/resources/local_resource_url.h"
#include "app/resources/resource_manager.h"
#include "app/util/text_conversion.h"
#include "capture/image/image_codecs.h"
#include "capture/image/png_data_url.h"
#include "capture/surface/native_image_surface.h"

namespace quorv {

namespace {

// Shorter texts are never read as resource URLs.
constexpr std::size_t kMinResourceUrlLength = 24;

std::vector<std::uint8_t> ReadImageBytes(std::string_view text, const ResourceManager& resources) {
    if (IsPngDataUrl(text))
        return Base64Decode(text.substr(kPngDataUrlPrefix.size()));
    if (text.size() >= kMinResourceUrlLength && text.starts_with(kLocalResourceUrlPrefix)) {
        std::optional<ResourceView> resource = resources.Get(LocalResourceName(text));
        if (!resource || resource->data == nullptr)
            return {};
        return {resource->data, resource->data + resource->size};
    }
    return {};
}

}  // namespace

std::string LocalResourceName(std::string_view text) {
    if (!text.starts_with(kLocalResourceUrlPrefix))
        return {};
    const std::string_view name = text.substr(kLocalResourceUrlPrefix.size());
    return std::string(name.substr(0, name.find_first_of("?#")));
}

PixelImage DecodeDataUrlImage(std::string_view text, const ResourceManager& resources) {
    const std::vector<std::uint8_t> bytes = ReadImageBytes(text, resources);
    PixelImage image = DecodePixelImage(bytes.data(), bytes.size());
    if (!image.IsValid())
        throw std::runtime_error("Cannot decode native image");
    return image;
}

}  // namespace quorv
