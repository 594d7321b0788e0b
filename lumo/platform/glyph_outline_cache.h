#pragma once
// Outlines of glyph runs for drawing text as vector paths, kept per render thread so that a run is outlined
// once and placed again at any position. The cache charges its entries against a sixth of the thread's
// render cache budget and is emptied by resetRenderCaches.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumo/platform/render_caches.h"

namespace lumo {

// A glyph run as the cache keys it. The arrays hold glyphCount elements; offsets are pairs (advance offset,
// then ascender offset). Advances and offsets may be absent.
struct GlyphRunFields {
    const void* fontFace = nullptr;
    float emSize = 0.0f;
    bool sideways = false;
    std::uint32_t bidiLevel = 0;
    std::uint32_t glyphCount = 0;
    const std::uint16_t* indices = nullptr;
    const float* advances = nullptr;
    const float* offsets = nullptr;
};

// The key bytes: face pointer (8 bytes), em size, sideways flag (32 bits), lowest bidi bit (32 bits), glyph
// count (32 bits), one byte each for "advances present" and "offsets present", the indices (16 bits each),
// then the advances and the offsets when present.
std::string glyphRunKey(const GlyphRunFields& run);

// Path commands (0 close, 1 move, 2 line, 3 cubic) and their points as x, y pairs (a cubic takes three).
struct GlyphOutline {
    std::vector<std::uint8_t> commands;
    std::vector<float> points;
};

// Appends `source` to `target` with every point moved by (dx, dy). True when `source` had at least one
// command and one point.
bool appendGlyphOutline(const GlyphOutline& source, float dx, float dy, GlyphOutline& target);

inline constexpr std::size_t kGlyphOutlineCacheMaxEntries = 512;
inline constexpr std::uint32_t kGlyphOutlineCacheMaxGlyphs = 4096;  // longer runs are outlined every time
inline constexpr std::uint64_t kGlyphOutlineCacheBudget = renderCacheBudget / 6;

class GlyphOutlineCache {
public:
    // The outline kept under `key`, moved to the most recent end; null when absent.
    const GlyphOutline* find(const std::string& key);
    // Keeps an outline (relative to its run's baseline origin). `hold` keeps whatever the key points to (the
    // font face) alive while the entry lives. An outline charged above the budget is not kept; otherwise the
    // least recently used entries leave until it fits and fewer than 512 remain.
    void insert(std::string key, GlyphOutline outline, std::shared_ptr<void> hold);
    void clear();

    std::size_t size() const { return index_.size(); }
    std::uint64_t bytes() const { return total_; }

    // Command capacity + twice the key length + 8 bytes per point of capacity.
    static std::uint64_t chargedSize(const std::string& key, const GlyphOutline& outline);

private:
    struct Entry {
        std::string key;
        GlyphOutline outline;
        std::shared_ptr<void> hold;
        std::uint64_t charged = 0;
    };
    std::list<Entry> recency_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::uint64_t total_ = 0;
};

// The calling thread's cache; resetRenderCaches empties it on the resetting thread.
GlyphOutlineCache& threadGlyphOutlineCache();

struct GlyphOutlineCacheStats {
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    std::uint64_t outlined = 0;  // runs outlined on this thread so far (misses and uncacheable runs)
    std::uint64_t reused = 0;    // runs answered from the cache on this thread so far
};
GlyphOutlineCacheStats glyphOutlineCacheStats();

// Appends the outline of `run` at its baseline origin (originX, originY) to `target`, from the calling
// thread's cache when it holds the run. On a miss `outline` fills the run's outline relative to the origin
// (false when the engine cannot outline it) and `hold`, called only when the outline is kept, gives the
// reference that keeps the font face alive. False when outlining failed or the outline is empty.
bool appendGlyphRunOutline(const GlyphRunFields& run, float originX, float originY, GlyphOutline& target,
                           const std::function<bool(GlyphOutline&)>& outline,
                           const std::function<std::shared_ptr<void>()>& hold);

}  // namespace lumo
