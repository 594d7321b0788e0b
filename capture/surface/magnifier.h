#pragma once
// The screenshot overlay's magnifier: an 8-fold preview around the pointer pixel, the ruler that
// measures the run of similar colour through it, and the small texts and positions around them.
// Portable maths plus the cache the surface keeps between frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "capture/surface/annotation_shape.h"
#include "lumo/core/geometry.h"

namespace lumo {
class Image;
}

namespace quorv {

inline constexpr int kMagnifierPreviewSize = 156;
inline constexpr int kMagnifierZoom = 8;
inline constexpr float kMagnifierPanelWidth = 156.0f;
inline constexpr float kMagnifierPanelHeight = 194.0f;
// Two pixels are similar when each of their blue, green and red bytes differ by at most this.
inline constexpr int kRulerSimilarity = 10;

// The pixels the magnifier reads: premultiplied ARGB words, row-major.
struct MagnifierPixels {
    std::span<const std::uint32_t> words;
    int width = 0;
    int height = 0;
};

// Image pixels, right and bottom exclusive.
struct RulerRun {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const RulerRun&, const RulerRun&) = default;
};

// The run of pixels similar to (x, y) along its row and its column.
RulerRun MeasureRulerRun(const MagnifierPixels& image, int x, int y);
// 156 x 156 words: output (i, j) shows the image pixel (x - 10 + (i + 6) / 8, y - 10 + (j + 6) / 8), clamped
// to the image, so (x, y) fills outputs 74 to 81 both ways.
void FillMagnifierPreview(const MagnifierPixels& image, int x, int y, std::span<std::uint32_t> out);

// Top-left corner of the panel for a pointer cell at (e, f) on a w x h surface.
lumo::Point MagnifierPanelOrigin(float e, float f, float w, float h);
// Top-left corner of the ruler's label box (boxWidth x 20) beside the pointer cell, off the panel.
lumo::Point RulerLabelOrigin(float e, float f, float boxWidth, lumo::Point panel, float w, float h);
// "#1A2B3C" or "rgb(26, 43, 60)" for the red, green and blue bytes of the word.
std::string MagnifierColorText(std::uint32_t argb, bool rgbForm);
// "W x H", truncated.
std::string SizeText(float width, float height);
// The editor's zoom badge: the rounded percentage.
std::string ZoomBadgeText(float zoom);
// Diameter of the ring shown in place of the pointer for the brush and the mosaic tools.
float BrushRingDiameter(ImageTool tool, float strokeWidth, float scale);

// What the magnifier's rebuilds cost, in milliseconds of the monotonic clock.
struct MagnifierStatistics {
    std::uint64_t samples = 0;
    double rulerMs = 0.0;
    double magnifierMs = 0.0;
    double slowestMs = 0.0;
};

// The last preview and ruler, kept until the pointer moves to another image pixel.
class MagnifierCache {
public:
    // Makes the preview image from its words (lumo::Image::fromPixels by default).
    using PreviewFactory = std::function<std::shared_ptr<lumo::Image>(std::span<const std::uint32_t>, int, int)>;

    explicit MagnifierCache(PreviewFactory factory = {});

    // Rebuilds ruler and preview unless they were built for (x, y). Throws std::runtime_error "Cannot
    // create magnifier preview" when the preview cannot be made; the cache then keeps what it held.
    void Update(const MagnifierPixels& image, int x, int y);
    void Clear();
    // Replaces the preview factory (empty: the default) and clears the cache.
    void SetFactory(PreviewFactory factory);

    bool Valid() const { return preview_ != nullptr; }
    const std::shared_ptr<lumo::Image>& Preview() const { return preview_; }
    int PixelX() const { return x_; }
    int PixelY() const { return y_; }
    const RulerRun& Ruler() const { return ruler_; }

    // Rebuilds are timed only while the statistics are on.
    void SetStatisticsEnabled(bool enabled) { statisticsEnabled_ = enabled; }
    const MagnifierStatistics& Statistics() const { return statistics_; }

private:
    PreviewFactory factory_;
    std::shared_ptr<lumo::Image> preview_;
    int x_ = 0;
    int y_ = 0;
    RulerRun ruler_;
    bool statisticsEnabled_ = false;
    MagnifierStatistics statistics_;
};

}  // namespace quorv
