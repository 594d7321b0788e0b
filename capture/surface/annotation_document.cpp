#include "capture/surface/annotation_document.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "lumo/core/canvas.h"
#include "lumo/platform/image.h"
#include "lumo/platform/surface.h"

namespace quorv {

namespace {

bool IsTwoPointKind(ImageTool kind) {
    return kind == ImageTool::Rectangle || kind == ImageTool::Ellipse || kind == ImageTool::Arrow ||
           kind == ImageTool::Line || kind == ImageTool::Text;
}

float SignOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

}  // namespace

std::size_t AnnotationUndoDepth(std::uint64_t pixelBytes, std::uint64_t budgetBytes) {
    const std::uint64_t bytes = std::max<std::uint64_t>(pixelBytes, 1);
    const std::uint64_t fit = std::max<std::uint64_t>(budgetBytes / bytes, 1);
    return static_cast<std::size_t>(std::min<std::uint64_t>(fit, kAnnotationUndoMaxDepth));
}

AnnotationDocument::AnnotationDocument(PixelImage image, ExportSurfaceFactory exportSurface,
                                       std::uint64_t undoBudgetBytes)
    : width_(image.width),
      height_(image.height),
      pixels_(std::make_shared<const std::vector<std::uint32_t>>(std::move(image.pixels))),
      undoBudgetBytes_(undoBudgetBytes),
      exportSurface_(std::move(exportSurface)) {
    if (!exportSurface_)
        exportSurface_ = [](int width, int height) { return lumo::Surface::createOffscreen(width, height); };
    RebuildImage();
}

AnnotationDocument::~AnnotationDocument() = default;

void AnnotationDocument::BeginShape(AnnotationShape shape) {
    mosaicLayer_.reset();
    if (IsMosaicTool(shape.kind)) {
        PixelImage copy = Snapshot();
        const int strength = static_cast<int>(2.0f * shape.strokeWidth);
        if (shape.kind == ImageTool::MosaicPixel)
            copy.Pixelate(copy.width, copy.height, std::max(strength, 4));
        else
            copy.BoxBlur(copy.width, copy.height, std::max(strength, 3));
        mosaicLayer_ = lumo::Image::fromPixels(copy.pixels, copy.width, copy.height);
    }
    active_ = std::move(shape);
}

void AnnotationDocument::UpdateShape(lumo::Point point, bool constrain) {
    if (!active_)
        return;
    std::vector<lumo::Point>& points = active_->points;
    if (!IsTwoPointKind(active_->kind)) {
        points.push_back(point);
        return;
    }
    if (points.empty()) {
        points.push_back(point);
        return;
    }
    const lumo::Point first = points.front();
    if (constrain && (active_->kind == ImageTool::Rectangle || active_->kind == ImageTool::Ellipse)) {
        const float dx = point.x - first.x;
        const float dy = point.y - first.y;
        const float d = std::max(std::fabs(dx), std::fabs(dy));
        point = {first.x + SignOf(dx) * d, first.y + SignOf(dy) * d};
    }
    if (points.size() == 1)
        points.push_back(point);
    else
        points.back() = point;
}

void AnnotationDocument::CancelShape() {
    active_.reset();
    mosaicLayer_.reset();
}

void AnnotationDocument::CommitShape() {
    if (!active_)
        return;
    if (active_->kind == ImageTool::Text && active_->text.empty()) {
        CancelShape();
        return;
    }
    PixelImage exported = Export();
    undo_.push_back(Snapshot());
    redo_.clear();
    const std::size_t depth = AnnotationUndoDepth(std::uint64_t{pixels_->size()} * 4u, undoBudgetBytes_);
    while (undo_.size() > depth)
        undo_.pop_front();
    width_ = exported.width;
    height_ = exported.height;
    pixels_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(exported.pixels));
    CancelShape();
    RebuildImage();
}

void AnnotationDocument::Undo() {
    StepHistory(undo_, redo_);
}

void AnnotationDocument::Redo() {
    StepHistory(redo_, undo_);
}

void AnnotationDocument::StepHistory(std::deque<PixelImage>& from, std::deque<PixelImage>& to) {
    CancelShape();
    if (from.empty())
        return;
    to.push_back(Snapshot());
    PixelImage snapshot = std::move(from.back());
    from.pop_back();
    Restore(std::move(snapshot));
}

PixelImage AnnotationDocument::Export() const {
    if (!active_)
        return Snapshot();
    std::unique_ptr<lumo::Surface> surface = exportSurface_(width_, height_);
    if (!surface || surface->canvas() == nullptr)
        throw std::runtime_error("Cannot create annotation export surface");
    lumo::Canvas& canvas = *surface->canvas();
    if (!surface->beginFrame())
        throw std::runtime_error("Annotation export failed");
    canvas.beginFrame(width_, height_, 1.0f);
    canvas.clear({0.0f, 0.0f, 0.0f, 0.0f});
    Paint(canvas);
    if (!surface->present())
        throw std::runtime_error("Annotation export failed");
    lumo::SurfaceSnapshot pixels = surface->snapshot();
    PixelImage result{pixels.width, pixels.height, std::move(pixels.pixels)};
    if (!result.IsValid() || result.width != width_ || result.height != height_)
        throw std::runtime_error("Annotation export failed");
    return result;
}

PixelImage AnnotationDocument::ExportRegion(std::int32_t left, std::int32_t top, std::int32_t width,
                                            std::int32_t height, std::vector<std::uint32_t> storage) const {
    if (left < 0 || top < 0 || width < 1 || height < 1 || width > width_ - left || height > height_ - top)
        return {};
    PixelImage whole;
    const std::vector<std::uint32_t>* source = pixels_.get();
    if (active_) {
        whole = Export();
        source = &whole.pixels;
    }
    PixelImage region;
    region.width = width;
    region.height = height;
    region.pixels = std::move(storage);
    region.pixels.clear();
    region.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        const auto row = source->begin() + (static_cast<std::ptrdiff_t>(top) + y) * width_ + left;
        region.pixels.insert(region.pixels.end(), row, row + width);
    }
    return region;
}

void AnnotationDocument::Paint(lumo::Canvas& canvas) const {
    const lumo::Image* image = image_.get();
    if (image == nullptr)
        return;
    const float width = static_cast<float>(width_);
    const float height = static_cast<float>(height_);
    canvas.drawRetained(
        layer_, revision_,
        [&canvas, image, width, height] { canvas.drawImage(*image, 0.0f, 0.0f, width, height, nullptr, 1.0f); }, false);
    if (active_)
        PaintAnnotationShape(canvas, *active_, mosaicLayer_.get());
}

void AnnotationDocument::RebuildImage() {
    if (width_ <= 0 || height_ <= 0 ||
        std::uint64_t{pixels_->size()} != std::uint64_t(std::uint32_t(width_)) * std::uint32_t(height_))
        throw std::runtime_error("Invalid annotation image");
    ++revision_;
    image_ = lumo::Image::fromSharedPixels(pixels_, *pixels_, width_, height_);
    if (!image_ || image_->empty() || image_->width() <= 0.0f || image_->height() <= 0.0f)
        throw std::runtime_error("Cannot create annotation image");
}

PixelImage AnnotationDocument::Snapshot() const {
    return PixelImage{width_, height_, *pixels_};
}

void AnnotationDocument::Restore(PixelImage snapshot) {
    width_ = snapshot.width;
    height_ = snapshot.height;
    pixels_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(snapshot.pixels));
    RebuildImage();
}

}  // namespace quorv
