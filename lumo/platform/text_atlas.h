#pragma once
// Where the text bitmaps of one frame go in the sheets they are rendered into together: in order, left to
// right in rows (a row as tall as its tallest bitmap), one clear pixel between neighbours. A sheet is as
// wide as the given width or the widest bitmap; a new sheet starts where the next row would take the sheet
// past the pixel limit (a sheet always takes at least one bitmap).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo {

inline constexpr std::uint32_t kTextAtlasGap = 1;

struct TextAtlasItem {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct TextAtlasPlace {
    std::size_t sheet = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

struct TextAtlasSheet {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct TextAtlasPlan {
    std::vector<TextAtlasSheet> sheets;
    std::vector<TextAtlasPlace> places;  // one per item, in the items' order
};

TextAtlasPlan planTextAtlas(const std::vector<TextAtlasItem>& items, std::uint32_t sheetWidth,
                            std::uint64_t maxSheetPixels);

}  // namespace lumo
