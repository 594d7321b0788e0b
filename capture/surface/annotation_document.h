#pragma once
// The image the image surface shows and edits. Finished shapes are flattened into the pixels at once,
// with a snapshot of the previous pixels on the undo stack; only the shape being drawn stays a shape.
// Painting therefore costs one cached image layer plus at most one live shape, and undo and redo are
// whole-image swaps bounded by a memory budget. The image layer draws the pixels where they lie (taking
// an image costs no copy). Used on the render thread of the surface's window only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "capture/image/image_buffer.h"
#include "capture/surface/annotation_shape.h"
#include "lumo/platform/retained_layer.h"

namespace lumo {
class Canvas;
class Image;
class Surface;
}  // namespace lumo

namespace quorv {

// Undo snapshots may hold about this many bytes together.
inline constexpr std::uint64_t kAnnotationUndoBudgetBytes = std::uint64_t{1} << 27;
inline constexpr std::size_t kAnnotationUndoMaxDepth = 30;
// Paints a recording of the image layer may hold before it is no longer kept.
inline constexpr std::uint64_t kAnnotationLayerMaxPaints = 1024;

// How many snapshots of a pixel vector of `pixelBytes` bytes the undo stack keeps:
// min(30, max(1, floor(budget / bytes))), a size below 4 bytes counting 1.
std::size_t AnnotationUndoDepth(std::uint64_t pixelBytes, std::uint64_t budgetBytes = kAnnotationUndoBudgetBytes);

class AnnotationDocument {
public:
    // Makes the window-less surface an export draws on (lumo::Surface::createOffscreen by default).
    using ExportSurfaceFactory = std::function<std::unique_ptr<lumo::Surface>(int width, int height)>;

    // Takes the image and builds its layer; throws std::runtime_error "Invalid annotation image" or
    // "Cannot create annotation image" when it is not usable. The undo snapshots share
    // `undoBudgetBytes` (AnnotationUndoDepth).
    explicit AnnotationDocument(PixelImage image, ExportSurfaceFactory exportSurface = {},
                                std::uint64_t undoBudgetBytes = kAnnotationUndoBudgetBytes);
    ~AnnotationDocument();
    AnnotationDocument(const AnnotationDocument&) = delete;
    AnnotationDocument& operator=(const AnnotationDocument&) = delete;

    // Makes the shape the active one (replacing any); a mosaic shape gets a filtered copy of the pixels
    // to reveal.
    void BeginShape(AnnotationShape shape);
    // Extends the active shape: two-point kinds set their end point (a square for rectangles and
    // ellipses when constrained), paths append the point. Nothing without an active shape.
    void UpdateShape(lumo::Point point, bool constrain);
    void CancelShape();
    // Flattens the active shape into the pixels with an undo snapshot. An empty text is dropped. A
    // failed export throws and leaves pixels, stacks and the active shape as they were.
    void CommitShape();
    void Undo();
    void Redo();

    // The pixels with the active shape drawn in. Throws std::runtime_error "Cannot create annotation
    // export surface" or "Annotation export failed".
    PixelImage Export() const;
    // The rectangle's pixels (it lies inside the image) with the active shape drawn in. Without a shape
    // only the rectangle's rows are copied. Throws as Export; an empty image for a rectangle outside.
    // The pixels are written into `storage` when it has room for them (memory already in place: the first
    // writes to fresh pages are most of a large region's cost), else into memory of their own.
    PixelImage ExportRegion(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                            std::vector<std::uint32_t> storage = {}) const;
    // Draws the image layer and the active shape at image-pixel coordinates.
    void Paint(lumo::Canvas& canvas) const;
    // Remakes the image layer from the pixels (next revision).
    void RebuildImage();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    const std::vector<std::uint32_t>& Pixels() const { return *pixels_; }
    // The words as shared: never changed in place (a change puts new ones here), so a holder reads them on
    // any thread for as long as it holds them.
    const std::shared_ptr<const std::vector<std::uint32_t>>& SharedPixels() const { return pixels_; }
    std::uint64_t Revision() const { return revision_; }
    bool HasActiveShape() const { return active_.has_value(); }
    const AnnotationShape* ActiveShape() const { return active_ ? &*active_ : nullptr; }
    AnnotationShape* ActiveShape() { return active_ ? &*active_ : nullptr; }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }
    const std::shared_ptr<lumo::Image>& MosaicLayer() const { return mosaicLayer_; }

private:
    // Undo (from the undo stack to the redo stack) and redo (the other way): drops the shape under way,
    // keeps the current pixels on `to` and shows the newest snapshot of `from`.
    void StepHistory(std::deque<PixelImage>& from, std::deque<PixelImage>& to);
    PixelImage Snapshot() const;
    void Restore(PixelImage snapshot);

    mutable lumo::RetainedLayer layer_{kAnnotationLayerMaxPaints};
    std::uint64_t revision_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Never null and never changed in place: the image layer draws straight from these words, and a change
    // puts new ones here (with a new layer).
    std::shared_ptr<const std::vector<std::uint32_t>> pixels_;
    std::shared_ptr<lumo::Image> image_;
    std::shared_ptr<lumo::Image> mosaicLayer_;
    std::optional<AnnotationShape> active_;
    std::deque<PixelImage> undo_;
    std::deque<PixelImage> redo_;
    std::uint64_t undoBudgetBytes_;
    ExportSurfaceFactory exportSurface_;
};

}  // namespace quorv
