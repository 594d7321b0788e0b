#include "lumo/platform/pixel_picture.h"

#include <thorvg.h>

namespace lumo::detail {

std::unique_ptr<tvg::Picture> loadPixelPicture(const std::uint32_t* pixels, std::uint32_t width,
                                               std::uint32_t height, bool copy) {
    auto picture = tvg::Picture::gen();
    // An uncopied bitmap is never written: the renderer converts one only when its channel order differs
    // from the target's, and both are ARGB.
    if (!picture || picture->load(const_cast<std::uint32_t*>(pixels), width, height, copy) != tvg::Result::Success)
        return nullptr;
    return picture;
}

std::unique_ptr<tvg::Picture> loadPictureInPlace(const std::uint32_t* pixels, std::uint32_t width,
                                                 std::uint32_t height, bool& drawnInPlace) {
    drawnInPlace = false;
    auto picture = loadPixelPicture(pixels, width, height, false);
    float w = 0, h = 0;
    if (picture && picture->size(&w, &h) == tvg::Result::Success && w == static_cast<float>(width) &&
        h == static_cast<float>(height)) {
        drawnInPlace = true;
        return picture;
    }
    return loadPixelPicture(pixels, width, height, true);
}

}  // namespace lumo::detail
