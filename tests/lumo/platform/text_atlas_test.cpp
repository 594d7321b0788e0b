#include "lumo/platform/text_atlas.h"

#include <string>

#include <gtest/gtest.h>

namespace lumo {
namespace {

struct AtlasCase {
    std::string name;
    std::vector<TextAtlasItem> items;
    std::uint32_t sheetWidth;
    std::uint64_t maxSheetPixels;
    std::vector<TextAtlasSheet> sheets;
    std::vector<TextAtlasPlace> places;
};

bool samePlaces(const std::vector<TextAtlasPlace>& a, const std::vector<TextAtlasPlace>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].sheet != b[i].sheet || a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

TEST(TextAtlasTest, PlacesBitmapsInRowsAndSheets) {
    const AtlasCase cases[] = {
        {"nothing", {}, 100, 10000, {}, {}},
        {"one row with a pixel between neighbours",
         {{30, 10}, {40, 12}, {20, 8}},
         100,
         10000,
         {{100, 12}},
         {{0, 0, 0}, {0, 31, 0}, {0, 72, 0}}},
        {"a bitmap that does not fit starts the next row under the tallest",
         {{60, 10}, {50, 14}, {30, 5}},
         100,
         10000,
         {{100, 25}},
         {{0, 0, 0}, {0, 0, 11}, {0, 51, 11}}},
        {"a bitmap wider than the sheet widens it",
         {{20, 5}, {150, 9}},
         100,
         100000,
         {{150, 15}},
         {{0, 0, 0}, {0, 0, 6}}},
        {"a row past the pixel limit starts a sheet",
         {{80, 40}, {80, 40}, {80, 40}},
         100,
         8500,
         {{100, 81}, {100, 40}},
         {{0, 0, 0}, {0, 0, 41}, {1, 0, 0}}},
        {"a bitmap larger than the limit gets a sheet of its own",
         {{10, 10}, {100, 200}, {10, 10}},
         100,
         5000,
         {{100, 10}, {100, 200}, {100, 10}},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
    };
    for (const AtlasCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TextAtlasPlan plan = planTextAtlas(c.items, c.sheetWidth, c.maxSheetPixels);
        ASSERT_EQ(plan.sheets.size(), c.sheets.size());
        for (std::size_t i = 0; i < c.sheets.size(); ++i) {
            EXPECT_EQ(plan.sheets[i].width, c.sheets[i].width) << "sheet " << i;
            EXPECT_EQ(plan.sheets[i].height, c.sheets[i].height) << "sheet " << i;
        }
        EXPECT_TRUE(samePlaces(plan.places, c.places));
    }
}

TEST(TextAtlasTest, NoTwoBitmapsTouch) {
    std::vector<TextAtlasItem> items;
    for (std::uint32_t i = 0; i < 60; ++i)
        items.push_back({7 + (i * 13) % 90, 5 + (i * 7) % 30});
    const TextAtlasPlan plan = planTextAtlas(items, 256, 256 * 200);
    ASSERT_EQ(plan.places.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TextAtlasPlace& p = plan.places[i];
        const TextAtlasSheet& sheet = plan.sheets[p.sheet];
        EXPECT_LE(p.x + items[i].width, sheet.width);
        EXPECT_LE(p.y + items[i].height, sheet.height);
        for (std::size_t j = 0; j < i; ++j) {
            const TextAtlasPlace& q = plan.places[j];
            if (q.sheet != p.sheet)
                continue;
            const bool apart =
                p.x >= q.x + items[j].width + kTextAtlasGap || q.x >= p.x + items[i].width + kTextAtlasGap ||
                p.y >= q.y + items[j].height + kTextAtlasGap || q.y >= p.y + items[i].height + kTextAtlasGap;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace lumo
