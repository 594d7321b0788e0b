#pragma once

#include <cstdint>
#include <memory>

namespace tvg {
class Picture;
}

namespace lumo::detail {

// A picture of `width`×`height` premultiplied ARGB words, copied by the loader when `copy` is set and drawn
// where they lie otherwise; null when the loader refuses them.
std::unique_ptr<tvg::Picture> loadPixelPicture(const std::uint32_t* pixels, std::uint32_t width,
                                               std::uint32_t height, bool copy);

// The same, drawn where the words lie whenever the renderer allows it. The renderer shares an uncopied
// bitmap's loader by its address alone: a loader of earlier words at the same address, still held by a
// picture drawn from them, comes back with their size. Such a picture is dropped and the words are copied;
// `drawnInPlace` says which one was made. Null when the loader refuses the words both ways.
std::unique_ptr<tvg::Picture> loadPictureInPlace(const std::uint32_t* pixels, std::uint32_t width,
                                                 std::uint32_t height, bool& drawnInPlace);

}  // namespace lumo::detail
