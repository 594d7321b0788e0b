#include "lumo/platform/text_atlas.h"

#include <algorithm>

namespace lumo {

TextAtlasPlan planTextAtlas(const std::vector<TextAtlasItem>& items, std::uint32_t sheetWidth,
                            std::uint64_t maxSheetPixels) {
    TextAtlasPlan plan;
    if (items.empty())
        return plan;
    std::uint32_t width = sheetWidth;
    for (const TextAtlasItem& item : items)
        width = std::max(width, item.width);
    plan.places.reserve(items.size());
    plan.sheets.push_back({width, 0});
    std::uint32_t x = 0, rowTop = 0, rowHeight = 0;
    bool sheetEmpty = true;
    for (const TextAtlasItem& item : items) {
        if (!sheetEmpty && x + item.width > width) {
            rowTop += rowHeight + kTextAtlasGap;
            x = 0;
            rowHeight = 0;
        }
        const std::uint64_t bottom = std::uint64_t(rowTop) + std::max(rowHeight, item.height);
        if (!sheetEmpty && bottom * width > maxSheetPixels) {
            plan.sheets.push_back({width, 0});
            x = rowTop = rowHeight = 0;
        }
        plan.places.push_back({plan.sheets.size() - 1, x, rowTop});
        rowHeight = std::max(rowHeight, item.height);
        plan.sheets.back().height = rowTop + rowHeight;
        x += item.width + kTextAtlasGap;
        sheetEmpty = false;
    }
    return plan;
}

}  // namespace lumo
