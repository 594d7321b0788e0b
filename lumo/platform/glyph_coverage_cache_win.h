#pragma once
// Coverage masks of single glyphs as DirectWrite rasterises them, kept per render thread so that a text made
// of glyphs drawn before costs only its new glyphs (Windows only). A text's bitmap is made again whenever its
// text changes; its glyphs mostly are not new. The cache charges its masks against a twelfth of the thread's
// render cache budget and is emptied by resetRenderCaches.

#include <windows.h>

#include <dwrite.h>
#include <wrl/client.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lumo/platform/render_caches.h"

namespace lumo {

// One glyph as rasterised: the face, its size and device scale, how it is measured, whether it lies sideways,
// and the fraction of a device pixel (in steps of the quantum the rasteriser picked) its origin was placed at.
struct GlyphCoverageKey {
    IDWriteFontFace* face = nullptr;
    float emSize = 0;
    float scale = 0;
    DWRITE_MEASURING_MODE mode = DWRITE_MEASURING_MODE_NATURAL;
    bool sideways = false;
    std::uint16_t glyph = 0;
    std::uint8_t stepX = 0;
    bool operator==(const GlyphCoverageKey&) const = default;
};

// A glyph's mask: `bytes` (1 for grey scale, 3 for ClearType) per pixel over `bounds`, which are relative to
// the whole device pixel the glyph's origin is placed at. Empty bounds for a blank glyph.
struct GlyphCoverage {
    RECT bounds{};
    int bytes = 1;
    std::vector<BYTE> mask;
};

inline constexpr std::size_t kGlyphCoverageCacheMaxEntries = 2048;
inline constexpr std::uint64_t kGlyphCoverageCacheBudget = renderCacheBudget / 12;
// A mask larger than this is drawn but not kept: one would push out hundreds of ordinary glyphs.
inline constexpr std::uint64_t kGlyphCoverageMaxKeptBytes = kGlyphCoverageCacheBudget / 16;

class GlyphCoverageCache {
public:
    // The mask kept under `key`, moved to the most recent end; null when absent.
    std::shared_ptr<const GlyphCoverage> find(const GlyphCoverageKey& key);
    // Keeps a mask; `face` is the key's face, held while the entry lives. A mask above
    // kGlyphCoverageMaxKeptBytes is not kept; otherwise the least recently used entries leave until it fits
    // the budget and fewer than kGlyphCoverageCacheMaxEntries remain.
    void insert(const GlyphCoverageKey& key, std::shared_ptr<const GlyphCoverage> coverage,
                Microsoft::WRL::ComPtr<IDWriteFontFace> face);
    void clear();

    std::size_t size() const { return index_.size(); }
    std::uint64_t bytes() const { return total_; }

    // The mask's bytes and a fixed charge for the entry itself.
    static std::uint64_t chargedSize(const GlyphCoverage& coverage);

private:
    struct Hash {
        std::size_t operator()(const GlyphCoverageKey& key) const;
    };
    struct Entry {
        GlyphCoverageKey key;
        std::shared_ptr<const GlyphCoverage> coverage;
        Microsoft::WRL::ComPtr<IDWriteFontFace> face;
        std::uint64_t charged = 0;
    };
    std::list<Entry> recency_;  // most recent first
    std::unordered_map<GlyphCoverageKey, std::list<Entry>::iterator, Hash> index_;
    std::uint64_t total_ = 0;
};

// The calling thread's cache; resetRenderCaches empties it on the resetting thread.
GlyphCoverageCache& threadGlyphCoverageCache();

// Counts a glyph rasterised on the calling thread (a miss) or answered from its cache (a hit).
void countGlyphRasterized();
void countGlyphReused();

struct GlyphCoverageCacheStats {
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    std::uint64_t rasterized = 0;  // glyphs rasterised on this thread so far
    std::uint64_t reused = 0;      // glyphs drawn from the cache on this thread so far
};
GlyphCoverageCacheStats glyphCoverageCacheStats();

}  // namespace lumo
