#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/platform/glyph_coverage_cache_win.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/text_bitmap_sheet_win.h"
#include "lumo/platform/text_layout.h"
#include "lumo/platform/text_raster_win.h"
#include "text_raster_case_win.h"

namespace lumo {
namespace {

// The case drawn into fresh pixels.
std::vector<std::uint32_t> draw(const RasterCase& c, GlyphRunRaster raster) {
    TextLayout keep;
    TextBitmapJob job = jobFor(c, keep);
    if (!job.layout)
        return {};
    if (rasterizeTextBitmap(job, c.scale, raster) != TextRasterResult::Drawn)
        return {};
    return job.pixels;
}

// Where two drawings of one case first differ, for the failure message.
std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                            std::uint32_t width) {
    int count = 0;
    std::size_t first = a.size();
    for (std::size_t p = 0; p < std::min(a.size(), b.size()); ++p) {
        if (a[p] != b[p]) {
            first = std::min(first, p);
            ++count;
        }
    }
    if (count == 0)
        return a.size() == b.size() ? "none" : "sizes differ";
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels, the first at %u,%u: %08X against %08X", count,
                  static_cast<unsigned>(first % width), static_cast<unsigned>(first / width), a[first], b[first]);
    return text;
}

std::uint32_t widthOf(const RasterCase& c) {
    TextLayout keep;
    return jobFor(c, keep).width;
}

// Glyphs drawn one by one from the glyph cache, cold and warm, give the pixels the run's own analysis gives.
TEST(GlyphCoverageCacheTest, CachedGlyphsDrawWhatWholeRunsDraw) {
    const TextFontRange red = RedUnderlinedRange();
    const RasterCase cases[] = {
        {"label", "Total Keys", "default", 14, 400, 1.0f, 3, 3, {}},
        {"typed word", "abcdefghijklmnopqrstuvwxy", "default", 20, 600, 1.0f, 5, 4, {}},
        {"bold fraction", "Shift + PgDn", "default", 13.5f, 700, 1.0f, 3.4f, 3.7f, {}},
        {"kerned pairs", "AVAWTo.fij Ty LT", "default", 22, 400, 1.25f, 2.37f, 3.1f, {}},
        {"mono scaled", "F10 1,234", "Consolas", 11, 400, 1.5f, 3, 3, {}},
        {"fraction at 1.75", "Ctrl + Alt + Del", "default", 15, 400, 1.75f, 0.61f, 2.2f, {}},
        {"large", "Wg", "default", 48, 400, 1.0f, 3, 3, {}},
        {"coloured range", "the red word", "default", 16, 400, 2.0f, 3.25f, 3, {red}},
        {"right to left",
         "\xD7\xAA\xD7\x95\xD7\x95\xD7\x99\xD7\xAA \xD7\x9E\xD7\x99\xD7\x9E",
         "default",
         20,
         400,
         1.0f,
         3.6f,
         3,
         {},
         1},
        {"cut by the bitmap", "a text wider than its bitmap", "default", 18, 400, 1.5f, -7.3f, 2, {}, 0, 90},
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t width = widthOf(c);
        const std::vector<std::uint32_t> wholeRun = draw(c, GlyphRunRaster::WholeRun);
        ASSERT_FALSE(wholeRun.empty());
        ASSERT_TRUE(std::any_of(wholeRun.begin(), wholeRun.end(), [](std::uint32_t p) { return p >> 24; }));
        resetRenderCaches();
        const GlyphCoverageCacheStats beforeCold = glyphCoverageCacheStats();
        const std::vector<std::uint32_t> cold = draw(c, GlyphRunRaster::CachedGlyphs);
        const GlyphCoverageCacheStats afterCold = glyphCoverageCacheStats();
        const std::vector<std::uint32_t> warm = draw(c, GlyphRunRaster::CachedGlyphs);
        const GlyphCoverageCacheStats afterWarm = glyphCoverageCacheStats();
        EXPECT_GT(afterCold.rasterized, beforeCold.rasterized);
        EXPECT_EQ(afterWarm.rasterized, afterCold.rasterized) << "the warm drawing rasterised glyphs again";
        EXPECT_GT(afterWarm.reused, afterCold.reused);
        EXPECT_TRUE(cold == wholeRun) << "cold: " << firstDifference(cold, wholeRun, width);
        EXPECT_TRUE(warm == wholeRun) << "warm: " << firstDifference(warm, wholeRun, width);
    }
}

// A word that grows by a letter costs that letter alone.
TEST(GlyphCoverageCacheTest, AGrownWordRasterisesOnlyItsNewGlyph) {
    resetRenderCaches();
    const RasterCase shorter{"shorter", "abcdefgh", "default", 20, 600, 1.0f, 5, 4, {}};
    const RasterCase longer{"longer", "abcdefghi", "default", 20, 600, 1.0f, 5, 4, {}};
    ASSERT_FALSE(draw(shorter, GlyphRunRaster::CachedGlyphs).empty());
    const GlyphCoverageCacheStats before = glyphCoverageCacheStats();
    ASSERT_FALSE(draw(longer, GlyphRunRaster::CachedGlyphs).empty());
    const GlyphCoverageCacheStats after = glyphCoverageCacheStats();
    EXPECT_EQ(after.rasterized - before.rasterized, 1u);
    EXPECT_EQ(after.reused - before.reused, 8u);
}

// The cache keeps to its bounds in entries and in bytes, pushing out the least recently used, and holds
// nothing once the render caches are reset.
TEST(GlyphCoverageCacheTest, StaysWithinItsBoundsAndEmptiesOnReset) {
    resetRenderCaches();
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Many small glyphs: more than the entries the cache keeps.
    const GlyphCoverageCacheStats start = glyphCoverageCacheStats();
    for (float size = 8; glyphCoverageCacheStats().rasterized - start.rasterized <= kGlyphCoverageCacheMaxEntries + 64;
         size += 0.5f) {
        ASSERT_LT(size, 200.0f);
        ASSERT_FALSE(
            draw({"small", letters, "default", size, 400, 1.0f, 2, 2, {}}, GlyphRunRaster::CachedGlyphs).empty());
        const GlyphCoverageCacheStats now = glyphCoverageCacheStats();
        ASSERT_LE(now.entries, kGlyphCoverageCacheMaxEntries);
        ASSERT_LE(now.bytes, kGlyphCoverageCacheBudget);
    }
    EXPECT_EQ(glyphCoverageCacheStats().entries, kGlyphCoverageCacheMaxEntries);
    resetRenderCaches();
    EXPECT_EQ(glyphCoverageCacheStats().entries, 0u);
    EXPECT_EQ(glyphCoverageCacheStats().bytes, 0u);
    // Large glyphs: more bytes than the cache keeps.
    const GlyphCoverageCacheStats large = glyphCoverageCacheStats();
    std::uint64_t most = 0;
    for (float size = 120; glyphCoverageCacheStats().rasterized - large.rasterized <= 3 * letters.size(); size += 10) {
        ASSERT_FALSE(
            draw({"large", letters, "default", size, 400, 2.0f, 2, 2, {}}, GlyphRunRaster::CachedGlyphs).empty());
        const GlyphCoverageCacheStats now = glyphCoverageCacheStats();
        ASSERT_LE(now.entries, kGlyphCoverageCacheMaxEntries);
        ASSERT_LE(now.bytes, kGlyphCoverageCacheBudget);
        most = std::max(most, now.bytes);
    }
    EXPECT_GT(most, kGlyphCoverageCacheBudget * 3 / 4) << "the large glyphs never came near the budget";
    EXPECT_LT(glyphCoverageCacheStats().entries, glyphCoverageCacheStats().rasterized - large.rasterized)
        << "nothing was pushed out";
    resetRenderCaches();
    EXPECT_EQ(glyphCoverageCacheStats().entries, 0u);
    EXPECT_EQ(glyphCoverageCacheStats().bytes, 0u);
}

// Past its entries the cache lets the least recently used go: one looked up since stays, the oldest untouched
// one leaves.
TEST(GlyphCoverageCacheTest, PushesOutTheLeastRecentlyUsed) {
    GlyphCoverageCache cache;
    const auto keyOf = [](std::size_t i) {
        GlyphCoverageKey key;
        key.emSize = 12;
        key.scale = 1;
        key.glyph = static_cast<std::uint16_t>(i);
        return key;
    };
    const auto mask = [] {
        auto coverage = std::make_shared<GlyphCoverage>();
        coverage->bounds = {0, 0, 4, 4};
        coverage->mask.assign(16, 0x80);
        return coverage;
    };
    for (std::size_t i = 0; i < kGlyphCoverageCacheMaxEntries; ++i)
        cache.insert(keyOf(i), mask(), nullptr);
    ASSERT_EQ(cache.size(), kGlyphCoverageCacheMaxEntries);
    ASSERT_NE(cache.find(keyOf(0)), nullptr);  // now the most recent
    cache.insert(keyOf(kGlyphCoverageCacheMaxEntries), mask(), nullptr);
    EXPECT_EQ(cache.size(), kGlyphCoverageCacheMaxEntries);
    EXPECT_NE(cache.find(keyOf(0)), nullptr);
    EXPECT_EQ(cache.find(keyOf(1)), nullptr);
    EXPECT_NE(cache.find(keyOf(kGlyphCoverageCacheMaxEntries)), nullptr);
    EXPECT_EQ(cache.bytes(), kGlyphCoverageCacheMaxEntries * GlyphCoverageCache::chargedSize(*mask()));
    // A mask above the kept size is not kept, and pushes nothing out.
    auto huge = std::make_shared<GlyphCoverage>();
    huge->mask.assign(kGlyphCoverageMaxKeptBytes + 1, 0x80);
    cache.insert(keyOf(60000), huge, nullptr);
    EXPECT_EQ(cache.find(keyOf(60000)), nullptr);
    EXPECT_NE(cache.find(keyOf(2)), nullptr);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace lumo
