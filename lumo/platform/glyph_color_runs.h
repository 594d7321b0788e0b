#pragma once
// Decisions for colour glyph runs (emoji and other colour fonts) that do not need the text engine: what a
// colour layer of a given image format becomes, where each glyph of a run stands, and the box of a glyph
// image in canvas units.

#include <cstdint>
#include <vector>

#include "lumo/core/geometry.h"

namespace lumo {

// Glyph image format bits as the text engine reports them.
inline constexpr std::uint32_t kGlyphImageTrueType = 1;
inline constexpr std::uint32_t kGlyphImageCff = 2;
inline constexpr std::uint32_t kGlyphImageColr = 4;
inline constexpr std::uint32_t kGlyphImageSvg = 8;
inline constexpr std::uint32_t kGlyphImagePng = 16;
inline constexpr std::uint32_t kGlyphImageJpeg = 32;
inline constexpr std::uint32_t kGlyphImageTiff = 64;
inline constexpr std::uint32_t kGlyphImagePremultipliedBgra = 128;

// The palette index of a colour layer that takes the text's own colour.
inline constexpr std::uint16_t kTextColorPaletteIndex = 0xFFFF;

enum class ColorRunKind {
    PngImages,            // each glyph as a PNG image
    PremultipliedImages,  // each glyph as premultiplied B, G, R, A pixels
    Outline,              // a filled outline in the layer's colour
    Unsupported,          // SVG, JPEG, TIFF: the whole layout goes through the bitmap path instead
};
ColorRunKind colorRunKind(std::uint32_t imageFormats);

// Pixels per em asked of a glyph image: max(1, ceil(em size × scale)).
std::uint32_t glyphImagePpem(float emSize, float scale);

// The pen position of each glyph of a run whose baseline starts at (x, y): the pen x plus the glyph's
// advance offset, and y minus its ascender offset; the pen moves right by each advance. Absent advances or
// offsets count as 0. Offsets are pairs (advance offset, ascender offset).
std::vector<Point> glyphPenPositions(float x, float y, std::uint32_t count, const float* advances,
                                     const float* offsets);

// Where a glyph image of pixelWidth × pixelHeight drawn at `ppem` stands, in canvas units, for a glyph
// whose pen is at (x, y): k = ppem ÷ (image ppem, or ppem when the image reports 0) ÷ max(1, scale); the
// box is the pixel size × k with its top-left at the pen minus the image's left origin × k. Empty (width
// or height not positive) when the image cannot be placed.
Rect glyphImageBox(float x, float y, std::uint32_t ppem, std::uint32_t imagePpem, float scale, std::uint32_t pixelWidth,
                   std::uint32_t pixelHeight, std::int32_t leftOriginX, std::int32_t leftOriginY);

}  // namespace lumo
