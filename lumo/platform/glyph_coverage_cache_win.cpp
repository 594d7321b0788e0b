#include "lumo/platform/glyph_coverage_cache_win.h"

#include <cstring>
#include <functional>

#include "base/thread_state.h"

namespace lumo {

namespace {

struct ThreadCoverage {
    GlyphCoverageCache cache;
    std::uint64_t rasterized = 0;
    std::uint64_t reused = 0;
};

void resetThisThread();

ThreadCoverage& coverageOfThisThread() {
    static const bool registered = (registerRenderCacheReset(&resetThisThread), true);
    (void)registered;
    return base::ThreadState<ThreadCoverage>();
}

void resetThisThread() {
    coverageOfThisThread().cache.clear();
}

// What an entry costs besides its mask: the list node, the index's node and the shared mask's block.
constexpr std::uint64_t kEntryCharge = 128;

}  // namespace

std::size_t GlyphCoverageCache::Hash::operator()(const GlyphCoverageKey& key) const {
    std::uint32_t em = 0, scale = 0;
    std::memcpy(&em, &key.emSize, sizeof em);
    std::memcpy(&scale, &key.scale, sizeof scale);
    std::size_t h = std::hash<const void*>{}(key.face);
    for (const std::size_t part : {std::size_t(em), std::size_t(scale), std::size_t(key.mode),
                                   std::size_t(key.sideways), std::size_t(key.glyph), std::size_t(key.stepX)})
        h = h * 1099511628211ull ^ part;
    return h;
}

std::shared_ptr<const GlyphCoverage> GlyphCoverageCache::find(const GlyphCoverageKey& key) {
    auto it = index_.find(key);
    if (it == index_.end())
        return nullptr;
    recency_.splice(recency_.begin(), recency_, it->second);
    return it->second->coverage;
}

void GlyphCoverageCache::insert(const GlyphCoverageKey& key, std::shared_ptr<const GlyphCoverage> coverage,
                                Microsoft::WRL::ComPtr<IDWriteFontFace> face) {
    if (!coverage || index_.count(key) || coverage->mask.size() > kGlyphCoverageMaxKeptBytes)
        return;
    const std::uint64_t charged = chargedSize(*coverage);
    while (!recency_.empty() &&
           (index_.size() >= kGlyphCoverageCacheMaxEntries || total_ + charged > kGlyphCoverageCacheBudget)) {
        total_ -= recency_.back().charged;
        index_.erase(recency_.back().key);
        recency_.pop_back();
    }
    recency_.push_front(Entry{key, std::move(coverage), std::move(face), charged});
    index_.emplace(key, recency_.begin());
    total_ += charged;
}

void GlyphCoverageCache::clear() {
    index_.clear();
    recency_.clear();
    total_ = 0;
}

std::uint64_t GlyphCoverageCache::chargedSize(const GlyphCoverage& coverage) {
    return coverage.mask.capacity() + kEntryCharge;
}

GlyphCoverageCache& threadGlyphCoverageCache() {
    return coverageOfThisThread().cache;
}

void countGlyphRasterized() {
    ++coverageOfThisThread().rasterized;
}

void countGlyphReused() {
    ++coverageOfThisThread().reused;
}

GlyphCoverageCacheStats glyphCoverageCacheStats() {
    const ThreadCoverage& state = coverageOfThisThread();
    return {state.cache.size(), state.cache.bytes(), state.rasterized, state.reused};
}

}  // namespace lumo
