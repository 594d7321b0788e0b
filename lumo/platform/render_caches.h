#pragma once
// Per-thread render caches (shadow rasters here; text bitmaps and glyph outlines register their own
// reset) and the byte budget they share on each render thread.

#include <cstdint>

namespace lumo {

inline constexpr std::uint64_t renderCacheBudget = 50331648;  // 48 MiB per render thread

// Empties the calling thread's render caches: shadow rasters and every registered cache.
void resetRenderCaches();

// Another per-thread cache that resetRenderCaches must empty. The function runs on the resetting thread.
void registerRenderCacheReset(void (*resetOnThisThread)());

// The calling thread's shadow raster cache, for diagnostics and tests.
struct ShadowRasterCacheStats {
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    std::uint64_t rasterized = 0;  // rasters made on this thread so far (cache misses)
};
ShadowRasterCacheStats shadowRasterCacheStats();

}  // namespace lumo
