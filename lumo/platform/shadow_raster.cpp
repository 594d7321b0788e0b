// Box shadows rasterised once on the CPU into a small nine-slice image, cached per thread and stretched to
// the box on later draws.

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include <thorvg.h>

#include "base/thread_state.h"
#include "lumo/platform/image.h"
#include "lumo/platform/render_caches.h"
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
    Rect clear;                        // fully transparent pixels (the cut-out box's inside), maybe empty
    std::vector<std::uint8_t> rowMax;  // the largest channel byte of each row
    std::vector<std::uint8_t> colMax;  // and of each column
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
    return base::ThreadState<ShadowRasterCache>();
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
    if (!canvas || targetSoftwarePixels(*canvas, pixels.data(), wi, wi, hi) != tvg::Result::Success) {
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

// The largest rectangle of fully transparent pixels inside the given box, shrunk evenly until every pixel in
// it is clear; empty when none is.
Rect clearInside(const std::vector<std::uint32_t>& pixels, int wi, int hi, float cx, float cy, float hw, float hh) {
    int x0 = std::max(0, static_cast<int>(std::ceil(cx - hw)));
    int x1 = std::min(wi, static_cast<int>(std::floor(cx + hw)));
    int y0 = std::max(0, static_cast<int>(std::ceil(cy - hh)));
    int y1 = std::min(hi, static_cast<int>(std::floor(cy + hh)));
    auto allClear = [&] {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (pixels[std::size_t(y) * wi + x] != 0)
                    return false;
            }
        }
        return true;
    };
    while (x0 < x1 && y0 < y1 && !allClear()) {
        ++x0, --x1, ++y0, --y1;
    }
    if (x0 >= x1 || y0 >= y1)
        return {};
    return Rect{float(x0), float(y0), float(x1), float(y1)};
}

void channelMaxima(const std::vector<std::uint32_t>& pixels, int wi, int hi, std::vector<std::uint8_t>& rows,
                   std::vector<std::uint8_t>& cols) {
    rows.assign(std::size_t(hi), 0);
    cols.assign(std::size_t(wi), 0);
    for (int y = 0; y < hi; ++y) {
        for (int x = 0; x < wi; ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * wi + x];
            const std::uint8_t b = static_cast<std::uint8_t>(
                std::max(std::max(p >> 24, (p >> 16) & 0xFFu), std::max((p >> 8) & 0xFFu, p & 0xFFu)));
            rows[y] = std::max(rows[y], b);
            cols[x] = std::max(cols[x], b);
        }
    }
}

// The pixels of the raster that change the target when blended unscaled at opacity byte `alpha`: the renderer
// scales each premultiplied byte by (alpha + 1) / 256 and drops the fraction, so fainter ones add nothing.
Rect visibleAt(const RasterEntry& entry, std::uint8_t alpha) {
    const unsigned least = alpha == 255 ? 1u : (256u + alpha) / (alpha + 1u);
    auto span = [least](const std::vector<std::uint8_t>& maxima, int& first, int& last) {
        first = 0;
        last = static_cast<int>(maxima.size());
        while (first < last && maxima[first] < least)
            ++first;
        while (last > first && maxima[last - 1] < least)
            --last;
    };
    int x0, x1, y0, y1;
    span(entry.colMax, x0, x1);
    span(entry.rowMax, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return {};
    return Rect{float(x0), float(y0), float(x1), float(y1)};
}

Rect roundedRect(const Rect& r) {
    return {std::nearbyint(r.left), std::nearbyint(r.top), std::nearbyint(r.right), std::nearbyint(r.bottom)};
}

// Pieces smaller than this many left-out pixels are not worth a paint of their own.
constexpr float kLeftOutWorthAPaint = 1024.0f;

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
        Rect clear;
        if (outerOnly) {
            clear = clearInside(pixels, wi, hi, wc / 2 + M - g * shadow.dx, hc / 2 + M - g * shadow.dy,
                                (wc - 2 * shadow.spread * g) / 2, (hc - 2 * shadow.spread * g) / 2);
        }
        std::vector<std::uint8_t> rowMax, colMax;
        channelMaxima(pixels, wi, hi, rowMax, colMax);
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
        found = cache.entries
                    .emplace(key, RasterEntry{image, Rect{cxs, cys, cxs + 1, cys + 1}, clear, std::move(rowMax),
                                              std::move(colMax), bytes, ++cache.stamp})
                    .first;
        cache.totalBytes += bytes;
        ++cache.rasterized;
    }

    const RasterEntry& entry = found->second;
    save();
    translate(rect.left + shadow.dx - shadow.spread - M / g, rect.top + shadow.dy - shadow.spread - M / g);
    scale(1 / g, 1 / g);
    const float opacity = clampUnit(c.a);
    const Rect visible = visibleAt(entry, colorByte(opacity * opacity_));
    const Rect whole{0, 0, float(wi), float(hi)};
    const bool black = colorByte(c.r) == 0 && colorByte(c.g) == 0 && colorByte(c.b) == 0;
    if (wc == W && hc == H) {
        // The raster holds the whole shadow at its own size: one image instead of nine stretched pieces.
        drawShadowPiece(*entry.image, whole, whole, opacity, entry.clear, visible, black, false);
    } else {
        // Nine pieces: the corners at their own size, the edges and the middle stretched from the centre pixel.
        forEachNinePiece(float(wi), float(hi), entry.center, Rect{0, 0, float(wi) + W - wc, float(hi) + H - hc},
                         [&](const Rect& src, const Rect& dst) {
                             drawShadowPiece(*entry.image, src, dst, opacity, entry.clear, visible, black, true);
                         });
    }
    restore();
    return true;
}

void ThorvgCanvas::drawShadowPiece(const Image& image, const Rect& source, const Rect& destination, float opacity,
                                   const Rect& clearSource, const Rect& visibleSource, bool visibleWhenScaled,
                                   bool clipToDestination) {
    const float sx = destination.width() / source.width();
    const float sy = destination.height() / source.height();
    const Matrix m = matrix_ *
                     Matrix::translation(destination.left - source.left * sx, destination.top - source.top * sy) *
                     Matrix::scaling(sx, sy);
    // Leaving pixels out needs an axis-aligned, not shrunk piece (a shrunk one averages wider areas), plain
    // blending and a clip the renderer takes as a rectangle; anything else draws the piece whole.
    if (clip_.shape || matrix_[1] != 0.0f || matrix_[4] != 0.0f || blendMode_ != static_cast<int>(BlendMode::SrcOver) ||
        m[0] < 0.5f || m[5] < 0.5f) {
        Paint paint;
        paint.opacity = opacity;
        if (clipToDestination) {
            drawImageRect(image, source, destination, &paint, 1.0f);
        } else {
            drawImage(image, destination.left, destination.top, destination.width(), destination.height(), nullptr,
                      opacity);
        }
        return;
    }
    // The device pixels the piece may touch, whole as the renderer rounds a rectangular clip.
    Rect area;
    if (clipToDestination) {
        area = transformRect(matrix_, destination);
    } else {
        const Rect bounds = transformRect(m, Rect{0, 0, std::trunc(image.width()), std::trunc(image.height())});
        area = {std::floor(bounds.left) - 2, std::floor(bounds.top) - 2, std::ceil(bounds.right) + 2,
                std::ceil(bounds.bottom) + 2};
    }
    if (clip_.active)
        area = clip_.rect.intersected(area);
    ++paintCount_;
    if (area.isEmpty())
        return;
    area = roundedRect(area);
    const float ax = m[0], bx = m[12], ay = m[5], by = m[13];
    // The faint border adds nothing at this opacity: unscaled, the renderer copies pixel for pixel; scaled, it
    // interpolates between the nearest samples, which for a black shadow never exceeds the larger of them.
    const bool unscaled = std::fabs(ax - 1.0f) < std::numeric_limits<float>::epsilon() &&
                          std::fabs(ay - 1.0f) < std::numeric_limits<float>::epsilon();
    if (unscaled || visibleWhenScaled) {
        if (visibleSource.isEmpty())
            return;
        area = area.intersected(
            Rect{std::floor(bx + (visibleSource.left - 2) * ax), std::floor(by + (visibleSource.top - 2) * ay),
                 std::ceil(bx + (visibleSource.right + 2) * ax), std::ceil(by + (visibleSource.bottom + 2) * ay)});
        if (area.isEmpty())
            return;
    }
    // Pixels whose samples (the two nearest in each direction, with a pixel to spare) are all clear stay as
    // they are.
    Rect hole;
    if (!clearSource.isEmpty()) {
        hole = area.intersected(Rect{
            std::ceil(bx + (clearSource.left + 2) * ax), std::ceil(by + (clearSource.top + 2) * ay),
            std::floor(bx + (clearSource.right - 2) * ax) + 1, std::floor(by + (clearSource.bottom - 2) * ay) + 1});
    }
    const std::uint8_t alpha = colorByte(opacity * opacity_);
    auto push = [&](const Rect& band) {
        if (band.isEmpty())
            return;
        auto copy = imageCopy(image);
        if (!copy)
            return;
        copy->transform(toTvgMatrix(m));
        copy->opacity(alpha);
        ClipState kept = clip_;
        clip_.active = true;
        clip_.rect = band;
        applyClip(*copy);
        clip_ = std::move(kept);
        pushIntoCurrent(std::move(copy));
    };
    if (hole.isEmpty() || hole.width() * hole.height() < kLeftOutWorthAPaint) {
        push(area);
        return;
    }
    push({area.left, area.top, area.right, hole.top});
    push({area.left, hole.bottom, area.right, area.bottom});
    push({area.left, hole.top, hole.left, hole.bottom});
    push({hole.right, hole.top, area.right, hole.bottom});
}

}  // namespace lumo
