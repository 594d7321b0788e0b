#include "lumo/platform/glyph_outline_cache.h"

#include <cstring>

#include "base/thread_state.h"
#include "lumo/platform/text_draw.h"

namespace lumo {

namespace {

template <typename T>
void appendBytes(std::string& out, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

struct ThreadGlyphCache {
    GlyphOutlineCache cache;
    std::uint64_t outlined = 0;
    std::uint64_t reused = 0;
};

void resetThisThread();

ThreadGlyphCache& glyphCacheOfThisThread() {
    static const bool registered = (registerRenderCacheReset(&resetThisThread), true);
    (void)registered;
    return base::ThreadState<ThreadGlyphCache>();
}

void resetThisThread() {
    glyphCacheOfThisThread().cache.clear();
}

}  // namespace

std::string glyphRunKey(const GlyphRunFields& run) {
    std::string key;
    const std::uint32_t count = run.glyphCount;
    key.reserve(26 + count * (2 + (run.advances ? 4 : 0) + (run.offsets ? 8 : 0)));
    appendBytes(key, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(run.fontFace)));
    appendBytes(key, run.emSize);
    appendBytes(key, static_cast<std::uint32_t>(run.sideways ? 1 : 0));
    appendBytes(key, static_cast<std::uint32_t>(run.bidiLevel & 1));
    appendBytes(key, count);
    key.push_back(run.advances ? 1 : 0);
    key.push_back(run.offsets ? 1 : 0);
    if (run.indices)
        key.append(reinterpret_cast<const char*>(run.indices), count * sizeof(std::uint16_t));
    if (run.advances)
        key.append(reinterpret_cast<const char*>(run.advances), count * sizeof(float));
    if (run.offsets)
        key.append(reinterpret_cast<const char*>(run.offsets), count * 2 * sizeof(float));
    return key;
}

bool appendGlyphOutline(const GlyphOutline& source, float dx, float dy, GlyphOutline& target) {
    target.commands.insert(target.commands.end(), source.commands.begin(), source.commands.end());
    target.points.reserve(target.points.size() + source.points.size());
    for (std::size_t i = 0; i + 1 < source.points.size(); i += 2) {
        target.points.push_back(source.points[i] + dx);
        target.points.push_back(source.points[i + 1] + dy);
    }
    return !source.commands.empty() && source.points.size() >= 2;
}

const GlyphOutline* GlyphOutlineCache::find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end())
        return nullptr;
    recency_.splice(recency_.begin(), recency_, it->second);
    return &it->second->outline;
}

void GlyphOutlineCache::insert(std::string key, GlyphOutline outline, std::shared_ptr<void> hold) {
    if (index_.count(key))
        return;
    const std::uint64_t charged = chargedSize(key, outline);
    if (charged > kGlyphOutlineCacheBudget)
        return;
    while (!recency_.empty() &&
           (index_.size() >= kGlyphOutlineCacheMaxEntries || total_ + charged > kGlyphOutlineCacheBudget)) {
        total_ -= recency_.back().charged;
        index_.erase(recency_.back().key);
        recency_.pop_back();
    }
    recency_.push_front(Entry{key, std::move(outline), std::move(hold), charged});
    index_.emplace(std::move(key), recency_.begin());
    total_ += charged;
}

void GlyphOutlineCache::clear() {
    index_.clear();
    recency_.clear();
    total_ = 0;
}

std::uint64_t GlyphOutlineCache::chargedSize(const std::string& key, const GlyphOutline& outline) {
    return outline.commands.capacity() + 2 * static_cast<std::uint64_t>(key.size()) +
           8 * static_cast<std::uint64_t>(outline.points.capacity() / 2);
}

GlyphOutlineCache& threadGlyphOutlineCache() {
    return glyphCacheOfThisThread().cache;
}

GlyphOutlineCacheStats glyphOutlineCacheStats() {
    const ThreadGlyphCache& state = glyphCacheOfThisThread();
    return {state.cache.size(), state.cache.bytes(), state.outlined, state.reused};
}

void resetGlyphOutlineCache() {
    glyphCacheOfThisThread().cache.clear();
}

bool appendGlyphRunOutline(const GlyphRunFields& run, float originX, float originY, GlyphOutline& target,
                           const std::function<bool(GlyphOutline&)>& outline,
                           const std::function<std::shared_ptr<void>()>& hold) {
    if (!run.fontFace || !run.indices || run.glyphCount == 0)
        return false;
    ThreadGlyphCache& state = glyphCacheOfThisThread();
    const bool cacheable = run.glyphCount <= kGlyphOutlineCacheMaxGlyphs;
    std::string key;
    if (cacheable) {
        key = glyphRunKey(run);
        if (const GlyphOutline* cached = state.cache.find(key)) {
            ++state.reused;
            return appendGlyphOutline(*cached, originX, originY, target);
        }
    }
    GlyphOutline fresh;
    if (!outline || !outline(fresh))
        return false;
    ++state.outlined;
    const bool appended = appendGlyphOutline(fresh, originX, originY, target);
    if (cacheable && GlyphOutlineCache::chargedSize(key, fresh) <= kGlyphOutlineCacheBudget)
        state.cache.insert(std::move(key), std::move(fresh), hold ? hold() : nullptr);
    return appended;
}

}  // namespace lumo
