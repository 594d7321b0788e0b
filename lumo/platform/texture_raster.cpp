#include "lumo/platform/texture_raster.h"

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <thorvg.h>

#include "lumo/platform/tvg_support.h"

namespace lumo {

tvg::Picture* rasterizeToTexture(const tvg::Paint& paint, int width, int height) {
    if (width < 1 || height < 1)
        throw std::runtime_error("Cannot allocate GPU backdrop cache");
    std::vector<std::uint32_t> pixels;
    try {
        pixels.assign(std::size_t(width) * std::size_t(height), 0u);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Cannot allocate GPU backdrop cache");
    }
    SoftwareCanvas canvas = makeSoftwareCanvas();
    if (!canvas || targetSoftwarePixels(*canvas, pixels.data(), width, width, height) != tvg::Result::Success)
        throw std::runtime_error("Cannot bind GPU backdrop cache");
    std::unique_ptr<tvg::Paint> copy(paint.duplicate());
    const bool rendered = copy && canvas->push(std::move(copy)) == tvg::Result::Success &&
                          canvas->update() == tvg::Result::Success && canvas->draw() == tvg::Result::Success &&
                          canvas->sync() == tvg::Result::Success;
    canvas->clear(true);
    canvas.reset();
    if (!rendered)
        throw std::runtime_error("Cannot render GPU backdrop cache");
    std::unique_ptr<tvg::Picture> picture = tvg::Picture::gen();
    if (!picture ||
        picture->load(pixels.data(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), true) !=
            tvg::Result::Success ||
        picture->size(static_cast<float>(width), static_cast<float>(height)) != tvg::Result::Success)
        throw std::runtime_error("Cannot replay GPU backdrop cache");
    return picture.release();
}

}  // namespace lumo
