#pragma once
// The toolkit canvas over the vector renderer: every drawing call becomes a renderer paint (shape, scene or
// picture) pushed into the surface's vector canvas, and finalizeFrame rasterises them. Besides the Canvas
// interface it exposes its state and internal operations to the surfaces, retained layers and tests.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "lumo/core/canvas.h"
#include "lumo/platform/base_frame_raster.h"

namespace tvg {
class Canvas;
class SwCanvas;
class Paint;
class Picture;
class Scene;
class Shape;
enum class Result;
}  // namespace tvg

namespace lumo {

namespace detail {
class RuntimeLease;
}

// The clip in force: clipRect is in device pixels and holds the shape's bounds when there is a shape.
struct ClipState {
    bool active = false;
    Rect rect;
    std::shared_ptr<tvg::Shape> shape;
};

// Work that drawing calls leave for the moment before the frame's paints are rasterised: empty scenes pushed
// in drawing order that take their pictures once these are made, which is cheaper for many at once (text
// bitmaps under Wine cost a GPU round trip per rendering). Dropped without running when the frame is
// abandoned; its scenes go with the frame.
class DeferredRaster {
public:
    virtual ~DeferredRaster() = default;
    virtual void run() = 0;
};

class ThorvgCanvas final : public Canvas {
public:
    static constexpr std::size_t kRoundRectClipCacheSize = 64;
    static constexpr std::size_t kRetainedMaxEntries = 512;
    static constexpr std::uint64_t kRetainedMaxCost = 8192;

    // `target` belongs to the surface and must outlive the canvas.
    explicit ThorvgCanvas(tvg::Canvas* target);
    ~ThorvgCanvas() override;
    ThorvgCanvas(const ThorvgCanvas&) = delete;
    ThorvgCanvas& operator=(const ThorvgCanvas&) = delete;

    // A software target's pixel buffer (premultiplied ARGB, stride = width). With it, a frame finished
    // without clearing keeps the previous pixels under the new drawing. Null forgets it.
    void setTargetPixels(std::uint32_t* pixels, int width, int height);
    // The software canvas that draws into those pixels; with it, a frame given a redraw region
    // renders into that region alone and leaves every other pixel as it was.
    void setSoftwareTarget(tvg::SwCanvas* canvas) { software_ = canvas; }
    // The pixel rectangle the next frame repaints (taken by beginFrame, for that frame only); its
    // drawing is then placed relative to the region, which alone is cleared and rendered.
    void setRedrawRegion(const Rect& pixels) { pendingRegion_ = pixels; }

    // Canvas.
    void beginFrame(int width, int height, float scale) override;
    bool finalizeFrame(bool clear) override;
    void clear(const Color& color) override;
    void save() override;
    void restore() override;
    void restoreToCount(int count) override;
    void saveLayer(const Rect* bounds, const Paint* paint) override;
    void saveLayerAlpha(const Rect* bounds, float alpha) override;
    void saveClipLayer() override;
    // saveLayer whose layer is blurred (Gaussian, sigma = blur x the current matrix's larger axis scale,
    // clamped to 0.01..64) when blur is above 0; a plain layer otherwise.
    void saveBlurLayer(float blur);
    void translate(float dx, float dy) override;
    void scale(float sx, float sy) override;
    void concat(const Matrix& matrix) override;
    void clipRect(const Rect& rect) override;
    void clipRoundRect(const Rect& rect, float rx, float ry) override;
    void clipPath(const Path& path, FillRule rule) override;
    void drawLine(float x1, float y1, float x2, float y2, const Paint& paint) override;
    void drawRect(const Rect& rect, const Paint& paint) override;
    void drawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint) override;
    void drawOval(const Rect& rect, const Paint& paint) override;
    void drawCircle(float cx, float cy, float radius, const Paint& paint) override;
    void drawPath(const Path& path, const Paint& paint) override;
    void drawShadow(const Rect& rect, float rx, float ry, const Shadow& shadow) override;
    void drawOuterShadow(const Rect& rect, float radius, const Shadow& shadow) override;
    void drawImage(const Image& image, float x, float y, float width, float height, const Paint* paint,
                   float opacity) override;
    void drawImageRect(const Image& image, const Rect& source, const Rect& destination, const Paint* paint,
                       float opacity) override;
    void drawImageNine(const Image& image, const Rect& center, const Rect& destination, const Paint* paint) override;
    // Text (text_draw.cpp).
    void drawText(std::string_view text, float x, float y, const Font& font, const Paint& paint) override;
    void drawParagraph(std::string_view text, float x, float y, const Font& font, const Paint& paint, float maxWidth,
                       float maxHeight, int alignment, int maxLines, int overflow, float lineHeight) override;
    void drawTextLayout(const TextLayout& layout, float x, float y, const Font& font, const Paint& paint) override;
    void drawRetained(RetainedLayer& layer, std::uint64_t key, const std::function<void()>& painter,
                      bool allowGpuTexture) override;

    // Draws a box shadow from the per-thread raster cache; false when nothing was drawn.
    bool drawShadowRaster(const Rect& rect, float radius, const Shadow& shadow, float scale, bool outerOnly);

    // State, for retained layers, text drawing and tests.
    bool hasTarget() const { return bound_; }
    int targetWidth() const { return width_; }
    int targetHeight() const { return height_; }
    const Matrix& matrix() const { return matrix_; }
    // The scale the frame was begun with (the window's pixels per logical unit).
    float frameScale() const { return frameScale_; }
    float opacity() const { return opacity_; }
    int blendMode() const { return blendMode_; }
    const ClipState& clip() const { return clip_; }
    std::size_t saveCount() const { return saves_.size(); }
    std::uint64_t paintCount() const { return paintCount_; }
    // Frames finished over a base bitmap written straight into the pixels.
    std::uint64_t baseFrameCount() const { return baseFrames_; }
    // Pixels the renderer cleared and drew over the base in the last of those frames.
    std::uint64_t baseRendererPixels() const { return baseRendererPixels_; }
    tvg::Scene* currentLayer() const { return layer_; }
    // A canvas of a GPU surface has a non-zero GL serial and can tell whether the surface's context is current
    // on the calling thread; a software target has serial 0. Retained layers then replay as rasters.
    std::uint64_t glSerial() const { return glSerial_; }
    void setGlContext(std::uint64_t serial, std::function<bool()> contextCurrent) {
        glSerial_ = serial;
        glContextCurrent_ = std::move(contextCurrent);
    }
    bool glContextCurrent() const { return glContextCurrent_ && glContextCurrent_(); }
    std::size_t roundRectClipCacheSize() const { return roundRectCache_.size(); }
    std::size_t retainedCount() const { return retained_.size(); }
    // Bytes of the retained rasters (the GPU entries of the retained paint cache).
    std::uint64_t retainedRasterBytes() const {
        std::uint64_t bytes = 0;
        for (const auto& e : retained_)
            bytes += e.gpu ? e.bytes : 0;
        return bytes;
    }

    // The frame's deferred raster work: at most one object, which drawing calls add to; run (and dropped) by
    // finalizeFrame and at the end of a retained recording (which is copied), dropped unrun by beginFrame and
    // the destructor.
    DeferredRaster* deferredRaster() const { return deferred_.get(); }
    void setDeferredRaster(std::unique_ptr<DeferredRaster> work) { deferred_ = std::move(work); }
    void runDeferredRaster();

    // Internal operations.
    // Gives the shape the matrix and the clip, counts it and pushes it into the layer or the target.
    void pushShape(std::unique_ptr<tvg::Shape> shape);
    // Counts and pushes a paint as it is (no transform, no clip).
    tvg::Result pushPaint(std::unique_ptr<tvg::Paint> paint);
    void applyClip(tvg::Paint& paint) const;
    std::unique_ptr<tvg::Shape> makeClipShape() const;
    void applyPaint(tvg::Shape& shape, const Paint& paint, bool stroke) const;

    // Retained paint cache: paints kept alive under an owner's identity while the owner lives.
    void retain(const std::shared_ptr<void>& owner, tvg::Paint* paint, std::uint64_t bytes, std::uint64_t cost,
                bool gpu);
    // The cached paint of a live owner (moved to the most recent end), or null. `inUse` tells whether it
    // already sits in this frame's drawing.
    tvg::Paint* findRetained(const std::shared_ptr<void>& owner, bool* inUse = nullptr);
    void trimRetained();

private:
    struct SaveRecord {
        Matrix matrix;
        float opacity;
        int blendMode;
        tvg::Scene* layer;
    };
    struct RoundRectClipEntry {
        Rect rect;
        float rx, ry;
        Matrix matrix;
        ClipState before;
        ClipState after;
    };
    struct RetainedEntry {
        std::weak_ptr<void> owner;
        std::unique_ptr<tvg::Scene> holder;  // holds one reference on the paint
        tvg::Paint* paint = nullptr;
        std::uint64_t bytes = 0;
        std::uint64_t cost = 0;
        bool gpu = false;
        std::uint64_t usedInFrame = 0;
    };

    // A whole frame of a software target that starts with a bitmap covering the target at a whole-pixel
    // offset, drawn opaque over nothing visible: the bitmap is copied into the pixels and the solid
    // rectangles and rectangle outlines drawn straight after it are blended there, and the renderer draws
    // the rest over them.
    struct FrameBase {
        const std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int dx = 0;
        int dy = 0;
        std::size_t hidden = 0;  // the paints pushed before it, which it covers
    };
    std::optional<FrameBase> frameBaseFor(const Image& image, float x, float y, float width, float height,
                                          float opacity) const;
    bool takeBaseRect(const Rect& rect, const Paint& paint);
    bool clipCoversTarget() const;
    bool finishOverBase();

    tvg::Result pushIntoCurrent(std::unique_ptr<tvg::Paint> paint);
    // One piece of a cached shadow raster (shadow_raster.cpp): `source` of the image drawn into `destination`,
    // clipped to it when `clipToDestination`. Device pixels whose samples all lie in `clearSource` (transparent
    // pixels) or outside `visibleSource` (pixels too faint to change a byte at this opacity; used when unscaled,
    // or scaled too with `visibleWhenScaled`) are left out: the same picture with fewer pixels blended.
    void drawShadowPiece(const Image& image, const Rect& source, const Rect& destination, float opacity,
                         const Rect& clearSource, const Rect& visibleSource, bool visibleWhenScaled,
                         bool clipToDestination);
    std::unique_ptr<tvg::Picture> imageCopy(const Image& image) const;
    template <typename MakeShape>
    void drawStyled(const Paint& paint, const MakeShape& makeShape);
    void openLayer(const Paint* paint, bool maskWithClip);
    bool keepPreviousPixels();
    // Draws the paints pushed into the target and waits for them; false, logged as `what` failing, when the
    // renderer fails.
    bool drawPushedPaints(const char* what);
    tvg::Result retarget(std::uint32_t* pixels, int width, int height);
    void markRetainedUsed(tvg::Paint* paint);

    std::shared_ptr<detail::RuntimeLease> lease_;
    std::unique_ptr<DeferredRaster> deferred_;
    std::list<RetainedEntry> retained_;  // least recently used first
    std::deque<SaveRecord> saves_;
    Matrix matrix_;
    float opacity_ = 1.0f;
    float frameScale_ = 1.0f;
    int blendMode_ = 3;
    tvg::Scene* layer_ = nullptr;
    int recordingDepth_ = 0;
    std::uint64_t paintCount_ = 0;
    tvg::Canvas* target_ = nullptr;
    bool bound_ = false;
    int width_ = 0;
    int height_ = 0;
    std::deque<ClipState> clipStack_;
    ClipState clip_;
    std::list<RoundRectClipEntry> roundRectCache_;  // most recent first
    std::uint64_t frameSerial_ = 0;
    std::uint32_t* targetPixels_ = nullptr;
    tvg::SwCanvas* software_ = nullptr;
    Rect pendingRegion_;
    // This frame's redraw region in whole pixels (left, top, width, height); empty for a whole frame.
    int regionX_ = 0;
    int regionY_ = 0;
    int regionWidth_ = 0;
    int regionHeight_ = 0;
    bool retargeted_ = false;  // the software canvas points at a region, not the whole buffer
    int pixelsWidth_ = 0;
    int pixelsHeight_ = 0;
    std::uint64_t glSerial_ = 0;
    std::function<bool()> glContextCurrent_;
    // This frame's base, if taken, and the rectangles blended over it.
    std::optional<FrameBase> base_;
    std::vector<SolidPixelRect> baseRects_;
    // What lay under the paints drawn over a base, a copy for each group of them, read by the renderer in
    // place until it lets them go (the last group's when the next frame clears its paints; not zero-filled:
    // every word is written before it is read).
    std::unique_ptr<std::uint32_t[]> underBase_;
    bool baseRectsOpen_ = false;      // nothing else was pushed into the target since the base
    tvg::Scene* baseRecording_ = nullptr;  // the retained recording the base was drawn into
    tvg::Scene* recordingScene_ = nullptr;  // a recording whose copy goes straight into the target
    std::size_t framePushes_ = 0;        // paints pushed into the target this frame
    std::size_t framePushesUnseen_ = 0;  // of which transparent fills, which leave no trace
    std::uint64_t baseFrames_ = 0;
    std::uint64_t baseRendererPixels_ = 0;
    bool frameEffects_ = false;       // a blur was drawn this frame (its spread is not in a paint's bounds)
};

}  // namespace lumo
