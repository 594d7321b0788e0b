#pragma once
// The in-memory image of the capture tools, and the long screenshot's raw frame rows.
//
// PixelImage holds one 32-bit word per pixel, rows packed top-down; in memory a word's bytes are
// B, G, R, A with the colours premultiplied by alpha (read as a number: 0xAARRGGBB). It is what capture,
// the screenshot surface, pins, editors, the clipboard, the codecs, text and QR recognition and the
// scripts pass between them; PNG appears only where bytes leave the process (files, the network).
//
// Utils::ImageBuffer holds B, G, R, A bytes with rows top-down; row y starts at byte y * stride; the
// fourth byte means nothing. Only the long screenshot keeps its frames so: its stitcher and preview compare
// and copy rows of bytes many times a second and hand back the frames' memory to the next capture.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorv {

namespace Utils {

struct ImageBuffer {
    std::vector<std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;  // bytes per row, at least width * 4
};

}  // namespace Utils

struct PixelImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    // Width and height positive and exactly width * height words (counted in 64 bits).
    bool IsValid() const;
    // The word at column x, row y; 0 for an invalid image or a point outside it.
    std::uint32_t At(std::int32_t x, std::int32_t y) const;

    // Mosaic over the area of the given size anchored at the top-left corner (clipped to the image):
    // blocks of blockSize pixels from the corner, each filled with its own average. False, and the
    // image untouched, for a block size or area side below 1 or an invalid image.
    bool Pixelate(std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t blockSize);
    // Box blur of the given radius (cut to the longer side of the image) over the same kind of area;
    // inside the area the result equals a blur of the whole image with its edges repeated outward.
    // False, and the image untouched, under the same conditions as Pixelate.
    bool BoxBlur(std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t radius);
};

// Most pixels a PixelImage may hold (keeps every buffer below 4 GiB).
inline constexpr std::uint64_t kMaxPixelImagePixels = 0x3FFFFFFF;

// A premultiplied word with its colours divided by its alpha (rounded, at most 255; all 0 at alpha 0),
// packed the same way.
std::uint32_t StraightPixel(std::uint32_t premultiplied);
// A straight-alpha word with its colours multiplied by its alpha (rounded), packed the same way.
std::uint32_t PremultipliedPixel(std::uint32_t straight);

// The count words from `in` written to `out` with straight colours (opaque words copied as they are);
// out may be in.
void WriteStraightWords(const std::uint32_t* in, std::size_t count, std::uint32_t* out);
// Straight-alpha words made premultiplied where they lie.
void PremultiplyWords(std::uint32_t* words, std::size_t count);
// True when every word has alpha 255.
bool AllOpaque(const std::uint32_t* words, std::size_t count);

}  // namespace quorv
