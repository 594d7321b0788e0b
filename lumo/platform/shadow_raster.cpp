// Box shadows rasterised once on the CPU into a small nine-slice image, cached per thread and stretched to
// the box on later draws.

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include <thorvg.h>

#include "lumo/platform/image.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/thread_exit.h"
#include "lumo/platform/tvg_canvas.h"
#include "lumo/platform/tvg_support.h"

namespace lumo {
namespace {

constexpr std::uint64_t kRasterByteLimit = renderCacheBudget - 2 * (renderCacheBudget / 6);  // 32 MiB
constexpr std::size_t kRasterMaxEntries = 128;
constexpr float kRasterMaxSide = 4096.0f;

using RasterKey = std::array<float, 12>;

struct RasterEntry {
    std::shared_ptr<Image> image;
    Rect center;
    std::uint64_t bytes = 0;
    std::uint64_t stamp = 0;
};

struct ShadowRasterCache {
    std::map<RasterKey, RasterEntry> entries;
    std::uint64_t totalBytes = 0;
    std::uint64_t stamp = 0;
    std::uint64_t rasterized = 0;
};

ShadowRasterCache& rasterCache() {
    return threadState<ShadowRasterCache>();
}

std::mutex& resetHooksMutex() {
    static std::mutex m;
    return m;
}
std::vector<void (*)()>& resetHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

bool finite(float v) {
    return std::isfinite(v);
}

// Renders a blurred rounded box into a fresh buffer; empty on failure.
std::vector<std::uint32_t> rasterizeBlurredBox(int wi, int hi, float m, float wc, float hc, float rc, float sigma,
                                               const Color& color) {
    std::vector<std::uint32_t> pixels(std::size_t(wi) * std::size_t(hi), 0u);
    auto canvas = makeSoftwareCanvas();
    if (!canvas || canvas->target(pixels.data(), static_cast<std::uint32_t>(wi), static_cast<std::uint32_t>(wi),
                                  static_cast<std::uint32_t>(hi), tvg::SwCanvas::ARGB8888) != tvg::Result::Success) {
        return {};
    }
    auto shape = tvg::Shape::gen();
    shape->appendRect(m, m, wc, hc, rc, rc);
    shape->fill(colorByte(color.r), colorByte(color.g), colorByte(color.b), 255);
    auto scene = tvg::Scene::gen();
    scene->push(std::move(shape));
    scene->push(tvg::SceneEffect::GaussianBlur, double(sigma), 0, 0, 100);
    if (canvas->push(std::move(scene)) != tvg::Result::Success)
        return {};
    if (canvas->update() != tvg::Result::Success)
        return {};
    if (canvas->draw() != tvg::Result::Success)
        return {};
    if (canvas->sync() != tvg::Result::Success)
        return {};
    return pixels;
}

}  // namespace

void registerRenderCacheReset(void (*resetOnThisThread)()) {
    if (!resetOnThisThread)
        return;
    std::lock_guard lock(resetHooksMutex());
    resetHooks().push_back(resetOnThisThread);
}

void resetRenderCaches() {
    ShadowRasterCache& cache = rasterCache();
    cache.entries.clear();
    cache.totalBytes = 0;
    std::vector<void (*)()> hooks;
    {
        std::lock_guard lock(resetHooksMutex());
        hooks = resetHooks();
    }
    for (auto hook : hooks)
        hook();
}

ShadowRasterCacheStats shadowRasterCacheStats() {
    const ShadowRasterCache& cache = rasterCache();
    return {cache.entries.size(), cache.totalBytes, cache.rasterized};
}

bool ThorvgCanvas::drawShadowRaster(const Rect& rect, float r, const Shadow& shadow, float g, bool outerOnly) {
    if (!hasTarget())
        return false;
    const float W = (rect.width() + 2 * shadow.spread) * g;
    const float H = (rect.height() + 2 * shadow.spread) * g;
    if (!finite(W) || !finite(H))
        return false;
    const float t = g * std::clamp(shadow.blur / 2, 0.01f, 64.0f);
    if (!finite(t))
        return false;
    const float rc = std::min(std::min(W, H) / 2, std::max(r + shadow.spread, 0.0f) * g);
    if (!finite(rc))
        return false;
    if (W <= 0 || H <= 0 || t < 0.5f || rc < 0)
        return false;
    const float M = std::ceil(3 * t) + 2;
    const float d =
        outerOnly ? (std::fabs(shadow.spread) + std::max(std::fabs(shadow.dx), std::fabs(shadow.dy)) + r) * g : 0.0f;
    const float S = 2 * std::ceil(std::max(d, M + rc)) + 2;
    const float wc = std::min(S, W);
    const float hc = std::min(S, H);
    if (2 * M + wc > kRasterMaxSide || 2 * M + hc > kRasterMaxSide)
        return false;
    const Color& c = shadow.color;
    if (!finite(c.r) || !finite(c.g) || !finite(c.b) || !finite(c.a))
        return false;
    const int wi = static_cast<int>(std::ceil(2 * M + wc));
    const int hi = static_cast<int>(std::ceil(2 * M + hc));
    const std::uint64_t bytes = std::uint64_t(wi) * std::uint64_t(hi) * 4;
    if (bytes > kRasterByteLimit || wi > 4096 || hi > 4096)
        return false;

    RasterKey key{wc, hc, rc, t, float(colorByte(c.r)), float(colorByte(c.g)), float(colorByte(c.b)), 0, 0, 0, 0, 0};
    if (outerOnly) {
        key[7] = 1;
        key[8] = g * shadow.dx;
        key[9] = g * shadow.dy;
        key[10] = g * shadow.spread;
        key[11] = g * r;
    }

    ShadowRasterCache& cache = rasterCache();
    auto found = cache.entries.find(key);
    if (found != cache.entries.end()) {
        found->second.stamp = ++cache.stamp;
    } else {
        std::vector<std::uint32_t> pixels = rasterizeBlurredBox(wi, hi, M, wc, hc, rc, t, c);
        if (pixels.empty())
            return false;
        if (outerOnly) {
            // Cut the element's own box out so the shadow shows only around it, with a one-pixel soft edge.
            const float cx = wc / 2 + M - g * shadow.dx;
            const float cy = hc / 2 + M - g * shadow.dy;
            const float hw = (wc - 2 * shadow.spread * g) / 2;
            const float hh = (hc - 2 * shadow.spread * g) / 2;
            const float ri = std::min(std::max(r * g, 0.0f), std::min(hw, hh));
            for (int y = 0; y < hi; ++y) {
                for (int x = 0; x < wi; ++x) {
                    const float p = std::fabs(x + 0.5f - cx) - hw + ri;
                    const float q = std::fabs(y + 0.5f - cy) - hh + ri;
                    const float px = std::max(p, 0.0f), qy = std::max(q, 0.0f);
                    const float dist = std::sqrt(px * px + qy * qy) + std::min(std::max(p, q), 0.0f) - ri;
                    const float f = std::clamp(dist + 0.5f, 0.0f, 1.0f);
                    if (f >= 1.0f)
                        continue;
                    std::uint32_t& px32 = pixels[std::size_t(y) * wi + x];
                    std::uint32_t out = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const float byte = float((px32 >> shift) & 0xFFu);
                        out |= std::uint32_t(std::lround(byte * f)) << shift;
                    }
                    px32 = out;
                }
            }
        }
        auto image = Image::fromPixels(pixels, wi, hi);
        if (image->empty())
            return false;
        while (!cache.entries.empty() &&
               (cache.totalBytes + bytes > kRasterByteLimit || cache.entries.size() >= kRasterMaxEntries)) {
            auto oldest = cache.entries.begin();
            for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
                if (it->second.stamp < oldest->second.stamp)
                    oldest = it;
            }
            cache.totalBytes -= oldest->second.bytes;
            cache.entries.erase(oldest);
        }
        const float cxs = std::floor(wc / 2 + M);
        const float cys = std::floor(hc / 2 + M);
        found = cache.entries.emplace(key, RasterEntry{image, Rect{cxs, cys, cxs + 1, cys + 1}, bytes, ++cache.stamp})
                    .first;
        cache.totalBytes += bytes;
        ++cache.rasterized;
    }

    const RasterEntry& entry = found->second;
    save();
    translate(rect.left + shadow.dx - shadow.spread - M / g, rect.top + shadow.dy - shadow.spread - M / g);
    scale(1 / g, 1 / g);
    Paint paint;
    paint.opacity = clampUnit(c.a);
    if (wc == W && hc == H) {
        // The raster holds the whole shadow at its own size: one image instead of nine stretched pieces.
        drawImage(*entry.image, 0, 0, float(wi), float(hi), nullptr, paint.opacity);
    } else {
        drawImageNine(*entry.image, entry.center, Rect{0, 0, float(wi) + W - wc, float(hi) + H - hc}, &paint);
    }
    restore();
    return true;
}

}  // namespace lumo
