#pragma once
// Small images and pixel readers for the annotation document and image surface tests.

#include <cstdint>
#include <memory>

#include "capture/image/image_buffer.h"
#include "lumo/platform/surface.h"

namespace quorv::test {

inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;

inline PixelImage FilledImage(std::int32_t width, std::int32_t height, std::uint32_t word = kOpaqueWhite) {
    return PixelImage{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), word)};
}

// Every pixel a different opaque colour, so filters and shapes change what they touch.
inline PixelImage PatternImage(std::int32_t width, std::int32_t height) {
    PixelImage image = FilledImage(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                0xFF000000u | (std::uint32_t(x * 37 % 256) << 16) | (std::uint32_t(y * 53 % 256) << 8) |
                std::uint32_t((x * y) % 256);
    return image;
}

// Red clearly dominates: a pixel covered by a red shape on a white or patterned image.
inline bool IsRed(std::uint32_t word) {
    const int r = int((word >> 16) & 0xFF), g = int((word >> 8) & 0xFF), b = int(word & 0xFF);
    return r > 200 && g < 80 && b < 80;
}

// An offscreen surface whose frames never finish.
class FailingSurface final : public lumo::Surface {
public:
    explicit FailingSurface(std::unique_ptr<lumo::Surface> inner) : inner_(std::move(inner)) {}
    bool beginFrame() override { return inner_->beginFrame(); }
    bool endFrame() override { return true; }
    lumo::Canvas* canvas() override { return inner_->canvas(); }
    bool present() override { return false; }
    int width() const override { return inner_->width(); }
    int height() const override { return inner_->height(); }
    void resize(int w, int h) override { inner_->resize(w, h); }
    bool trimResources() override { return true; }
    lumo::SurfaceCapabilities capabilities() const override { return {}; }
    void setPartialRedraw(bool) override {}
    lumo::SurfaceSnapshot snapshot() const override { return {}; }

private:
    std::unique_ptr<lumo::Surface> inner_;
};

}  // namespace quorv::test
