#include "capture/surface/magnifier.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "lumo/platform/image.h"

namespace quorv {

namespace {

bool Similar(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu);
        const int cb = static_cast<int>((b >> shift) & 0xFFu);
        if (std::abs(ca - cb) > kRulerSimilarity)
            return false;
    }
    return true;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

RulerRun MeasureRulerRun(const MagnifierPixels& image, int x, int y) {
    if (image.width <= 0 || image.height <= 0 ||
        image.words.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return {};
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const auto at = [&](int px, int py) {
        return image
            .words[static_cast<std::size_t>(py) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(px)];
    };
    const std::uint32_t p = at(x, y);
    int left = x;
    while (left > 0 && Similar(at(left - 1, y), p))
        --left;
    int right = x;
    while (right < image.width - 1 && Similar(at(right + 1, y), p))
        ++right;
    int top = y;
    while (top > 0 && Similar(at(x, top - 1), p))
        --top;
    int bottom = y;
    while (bottom < image.height - 1 && Similar(at(x, bottom + 1), p))
        ++bottom;
    return {left, top, right + 1, bottom + 1};
}

void FillMagnifierPreview(const MagnifierPixels& image, int x, int y, std::span<std::uint32_t> out) {
    constexpr int n = kMagnifierPreviewSize;
    if (out.size() < static_cast<std::size_t>(n) * n)
        return;
    if (image.width <= 0 || image.height <= 0 ||
        image.words.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        std::fill(out.begin(), out.end(), 0u);
        return;
    }
    // Each source column repeats across up to 8 outputs; work out the columns once per preview.
    int columns[n];
    for (int i = 0; i < n; ++i)
        columns[i] = std::clamp(x - 10 + (i + 6) / kMagnifierZoom, 0, image.width - 1);
    for (int j = 0; j < n; ++j) {
        const int row = std::clamp(y - 10 + (j + 6) / kMagnifierZoom, 0, image.height - 1);
        const std::uint32_t* source =
            image.words.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width);
        std::uint32_t* target = out.data() + static_cast<std::size_t>(j) * n;
        for (int i = 0; i < n; ++i)
            target[i] = source[columns[i]];
    }
}

lumo::Point MagnifierPanelOrigin(float e, float f, float w, float h) {
    float x = w < e + 171.0f ? e - 166.0f : e + 15.0f;
    float y = h < f + 209.0f ? f - 204.0f : f + 15.0f;
    return {std::max(x, 4.0f), std::max(y, 4.0f)};
}

lumo::Point RulerLabelOrigin(float e, float f, float boxWidth, lumo::Point panel, float w, float h) {
    constexpr float boxHeight = 20.0f;
    float x = e + 14.0f;
    float y = f - 34.0f;
    const bool overlaps = x < panel.x + kMagnifierPanelWidth && panel.x < x + boxWidth &&
                          y < panel.y + kMagnifierPanelHeight && panel.y < y + boxHeight;
    if (overlaps) {
        x = e - boxWidth - 14.0f;
        y = f + 14.0f;
    }
    x = std::clamp(x, 4.0f, std::max(w - boxWidth - 4.0f, 4.0f));
    y = std::clamp(y, 4.0f, std::max(h - 24.0f, 4.0f));
    return {x, y};
}

std::string MagnifierColorText(std::uint32_t argb, bool rgbForm) {
    const unsigned r = (argb >> 16) & 0xFFu;
    const unsigned g = (argb >> 8) & 0xFFu;
    const unsigned b = argb & 0xFFu;
    char text[96];
    if (rgbForm)
        std::snprintf(text, sizeof text, "rgb(%u, %u, %u)", r, g, b);
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

std::string SizeText(float width, float height) {
    return std::to_string(static_cast<long long>(width)) + " x " + std::to_string(static_cast<long long>(height));
}

std::string ZoomBadgeText(float zoom) {
    return std::to_string(static_cast<long long>(std::lround(zoom * 100.0f))) + "%";
}

float BrushRingDiameter(ImageTool tool, float strokeWidth, float scale) {
    const bool mosaic = IsMosaicTool(tool);
    const float minimum = mosaic ? 16.0f : 12.0f;
    const float factor = mosaic ? 6.0f : 4.0f;
    return std::clamp(strokeWidth * factor * scale, minimum, 64.0f);
}

MagnifierCache::MagnifierCache(PreviewFactory factory) {
    SetFactory(std::move(factory));
}

void MagnifierCache::SetFactory(PreviewFactory factory) {
    factory_ = std::move(factory);
    if (!factory_) {
        factory_ = [](std::span<const std::uint32_t> words, int w, int h) {
            return lumo::Image::fromPixels(words, w, h);
        };
    }
    Clear();
}

void MagnifierCache::Update(const MagnifierPixels& image, int x, int y) {
    if (preview_ && x == x_ && y == y_)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = statisticsEnabled_ ? Clock::now() : Clock::time_point{};
    const RulerRun ruler = MeasureRulerRun(image, x, y);
    const Clock::time_point measured = statisticsEnabled_ ? Clock::now() : Clock::time_point{};
    std::vector<std::uint32_t> words(static_cast<std::size_t>(kMagnifierPreviewSize) * kMagnifierPreviewSize);
    FillMagnifierPreview(image, x, y, words);
    std::shared_ptr<lumo::Image> preview = factory_(words, kMagnifierPreviewSize, kMagnifierPreviewSize);
    if (!preview || preview->empty() || preview->width() <= 0.0f || preview->height() <= 0.0f)
        throw std::runtime_error("Cannot create magnifier preview");
    preview_ = std::move(preview);
    x_ = x;
    y_ = y;
    ruler_ = ruler;
    if (statisticsEnabled_) {
        const Clock::time_point end = Clock::now();
        const double rulerMs = MillisecondsSince(start, measured);
        const double previewMs = MillisecondsSince(measured, end);
        ++statistics_.samples;
        statistics_.rulerMs += rulerMs;
        statistics_.magnifierMs += previewMs;
        statistics_.slowestMs = std::max(statistics_.slowestMs, rulerMs + previewMs);
    }
}

void MagnifierCache::Clear() {
    preview_.reset();
    ruler_ = {};
}

}  // namespace quorv
