#pragma once
// Rasters of finished key caps. A cap's look (shadow, fill, border and text) changes only with its label, size,
// style and where it falls within a pixel, so each look is drawn once into a premultiplied image and later
// frames blend that image with the cap's opacity: one blend per pixel instead of one per layer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/canvas.h"
#include "lumo/platform/image.h"
#include "lumo/platform/surface.h"
#include "overlays/keyecho/key_echo_paint.h"

namespace quorv {

class KeyCapSprites {
public:
    // At most this many rasters and bytes of pixels are kept; the least recently drawn goes first.
    static constexpr std::size_t kMaxSprites = 96;
    static constexpr std::size_t kMaxBytes = 48u << 20;
    // Positions within a pixel are rounded to this fraction of a pixel.
    static constexpr float kPhaseSteps = 64.0f;

    explicit KeyCapSprites(std::size_t maxBytes = kMaxBytes);
    ~KeyCapSprites();
    KeyCapSprites(const KeyCapSprites&) = delete;
    KeyCapSprites& operator=(const KeyCapSprites&) = delete;

    // Draws what DrawKeyCap draws for these arguments, from the raster of its look. False, with nothing drawn,
    // when the canvas is not the toolkit's renderer canvas, its matrix turns or scales the axes unequally, or the
    // raster cannot be made; the caller then draws the cap itself.
    bool Draw(lumo::Canvas& canvas, const KeyEchoStyle& style, const KeyCapFonts& fonts, const std::string& text,
              const lumo::Rect& rect, float opacity, bool badge);

    // Lets go of every raster and of the surface they are drawn on; later draws make them again.
    void Release();

    std::size_t Size() const { return sprites_.size(); }
    std::size_t Bytes() const { return bytes_; }
    // Rasters made so far (each one a cap drawn in full).
    std::uint64_t Rendered() const { return rendered_; }

private:
    struct Look {
        std::string text;
        bool badge = false;
        float width = 0.0f;  // the cap in target pixels
        float height = 0.0f;
        float scale = 0.0f;  // target pixels per drawing unit
        int phaseX = 0;      // position within the pixel, in steps
        int phaseY = 0;
        float fontSize = 0.0f;
        std::uint32_t ink = 0;
        std::uint32_t fill = 0;
        bool operator==(const Look&) const = default;
    };
    struct Sprite {
        Look look;
        std::shared_ptr<lumo::Image> image;  // null when the cap left every pixel clear
        int left = 0;                        // the image's offset from the raster's whole-pixel origin
        int top = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    const Sprite* Find(const Look& look);
    const Sprite* Render(const Look& look, const KeyEchoStyle& style, const KeyCapFonts& fonts, float margin,
                         float phaseX, float phaseY);

    std::vector<Sprite> sprites_;
    std::unique_ptr<lumo::Surface> scratch_;
    std::uint64_t clock_ = 0;
    std::uint64_t rendered_ = 0;
    std::size_t bytes_ = 0;
    std::size_t maxBytes_;
};

}  // namespace quorv
