#include "capture/surface/native_image_surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "capture/surface/selection_pixels.h"
#include "lumo/core/canvas.h"
#include "lumo/core/easing.h"
#include "lumo/core/window.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_field.h"

namespace quorv {

namespace {

float Snap(float value, float displayScale) {
    return std::round(value * displayScale) / displayScale;
}

float Area(const HoverCandidate& c) {
    return (c.right - c.left) * (c.bottom - c.top);
}

lumo::Rect RectOf(const HoverCandidate& c) {
    return {c.left, c.top, c.right, c.bottom};
}

}  // namespace

NativeImageSurface::NativeImageSurface(PixelImage image, bool editorMode, ImageToolbarModel model,
                                       ResultCallback onResult, AnnotationDocument::ExportSurfaceFactory exportSurface)
    : document_(std::move(image), std::move(exportSurface)),
      editorMode_(editorMode),
      model_(std::move(model)),
      onResult_(std::move(onResult)) {
    setDebugName("NativeImageSurface");
    hoverAnimation_.setEasing(lumo::Easing::cubicBezier(0.22f, 1.0f, 0.36f, 1.0f));
    bindAnimation(hoverAnimation_);
    setFocusable(true);

    stack_ = lumo::Stack::create();
    stack_->setWidthPercent(100.0f);
    stack_->setHeightPercent(100.0f);
    // The bars' layer covers the surface: pointer input reaches them only inside its bounds.
    auto barLayer = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(stack_)});
    barLayer->setWidthPercent(100.0f);
    barLayer->setHeightPercent(100.0f);
    setChild(std::move(barLayer));

    if (editorMode_) {
        selection_ = {0.0f, 0.0f, static_cast<float>(document_.Width()), static_cast<float>(document_.Height())};
        hasSelection_ = true;
    }
    BuildToolbar();
    UpdateCursor();
}

NativeImageSurface::~NativeImageSurface() = default;

void NativeImageSurface::onUnmount() {
    hoverAnimation_.stop();
}

void NativeImageSurface::afterLayout() {
    FitFirstEditorView();
    UpdateToolbarPlacement();
}

// Host operations.

void NativeImageSurface::SetHoverCandidates(std::vector<HoverCandidate> candidates) {
    const float imageWidth = static_cast<float>(document_.Width());
    const float imageHeight = static_cast<float>(document_.Height());
    candidates_.clear();
    for (HoverCandidate& c : candidates) {
        c.left = std::max(c.left, 0.0f);
        c.top = std::max(c.top, 0.0f);
        c.right = std::min(c.right, imageWidth);
        c.bottom = std::min(c.bottom, imageHeight);
        if (c.left < c.right && c.top < c.bottom)
            candidates_.push_back(c);
    }
    if (!hasSelection_ && !editorMode_)
        CollectHoverCandidates(pointerImage_);
}

void NativeImageSurface::SetSelection(const lumo::Rect& selection) {
    selection_ = ClampToImage(selection);
    hasSelection_ = selection_.width() >= 2.0f && selection_.height() >= 2.0f;
    UpdateToolbarPlacement();
    NativeImageResult note;
    note.kind = ImageResultKind::SelectionState;
    note.flag = hasSelection_;
    Notify(std::move(note));
    Repaint();
}

void NativeImageSurface::HoverAt(lumo::Point imagePoint) {
    hoverLevel_ = 0;
    pointerImage_ = imagePoint;
    CollectHoverCandidates(imagePoint);
}

void NativeImageSurface::CycleHoverLevel(bool backwards) {
    if (hasSelection_ || hits_.empty())
        return;
    const int count = static_cast<int>(hits_.size());
    hoverLevel_ = (hoverLevel_ + count + (backwards ? -1 : 1)) % count;
    const HoverCandidate& hit = hits_[static_cast<std::size_t>(hoverLevel_)];
    SetHoverSelection(RectOf(hit));
    window_ = hit.window;
    Repaint();
}

void NativeImageSurface::SetFramePointerMode(bool animateHover) {
    framePointerMode_ = true;
    animateHover_ = animateHover;
    requestFocus();
}

void NativeImageSurface::SetDefaultResultKind(ImageResultKind kind) {
    defaultResultKind_ = kind;
}

void NativeImageSurface::ToggleColorFormat() {
    colorFormatRgb_ = !colorFormatRgb_;
    NativeImageResult note;
    note.kind = ImageResultKind::ColorFormat;
    note.flag = colorFormatRgb_;
    Notify(std::move(note));
    Repaint();
}

void NativeImageSurface::SetCopyRegionStorage(std::vector<std::uint32_t> storage) {
    copyRegionStorage_ = std::move(storage);
}

void NativeImageSurface::SetToolbarModel(ImageToolbarModel model) {
    model_ = std::move(model);
    BuildToolbar();
    Repaint();
}

void NativeImageSurface::SetMagnifierPreviewFactory(MagnifierCache::PreviewFactory factory) {
    magnifier_.SetFactory(std::move(factory));
    previewFailed_ = false;
    Repaint();
}

void NativeImageSurface::SetMaximized(bool maximized) {
    if (maximized == maximized_)
        return;
    maximized_ = maximized;
    placementValid_ = false;
    UpdateToolbarPlacement();
    Repaint();
}

// Coordinates.

float NativeImageSurface::ImageScale() const {
    const float displayScale = window() != nullptr ? window()->scaleFactor() : 1.0f;
    return (editorMode_ ? zoom_ : 1.0f) / (displayScale > 0.0f ? displayScale : 1.0f);
}

lumo::Point NativeImageSurface::ImageOrigin() const {
    if (!editorMode_)
        return {0.0f, 0.0f};
    const float s = ImageScale();
    float displayScale = window() != nullptr ? window()->scaleFactor() : 1.0f;
    if (displayScale <= 0.0f)
        displayScale = 1.0f;
    const lumo::Point centre = EditorViewCentre();
    const float x = centre.x - s * static_cast<float>(document_.Width()) / 2.0f + pan_.x;
    const float y = centre.y - s * static_cast<float>(document_.Height()) / 2.0f + pan_.y;
    return {Snap(x, displayScale), Snap(y, displayScale)};
}

lumo::Point NativeImageSurface::EditorViewCentre() const {
    const lumo::Rect viewport = EditorImageViewport(frame().width, frame().height, maximized_);
    return {(viewport.left + viewport.right) / 2.0f, (viewport.top + viewport.bottom) / 2.0f};
}

void NativeImageSurface::FitFirstEditorView() {
    if (!editorMode_ || firstViewFitted_ || frame().width <= 0.0f || frame().height <= 0.0f)
        return;
    firstViewFitted_ = true;
    float displayScale = window() != nullptr ? window()->scaleFactor() : 1.0f;
    if (displayScale <= 0.0f)
        displayScale = 1.0f;
    zoom_ = EditorFitZoom(EditorImageViewport(frame().width, frame().height, maximized_),
                          static_cast<float>(document_.Width()) / displayScale,
                          static_cast<float>(document_.Height()) / displayScale, kEditorMinZoom);
    pan_ = {0.0f, 0.0f};
    Repaint();
}

lumo::Point NativeImageSurface::WidgetToImage(lumo::Point widgetPoint) const {
    const float s = ImageScale();
    const lumo::Point origin = ImageOrigin();
    const float maxX = static_cast<float>(document_.Width() - 1);
    const float maxY = static_cast<float>(document_.Height() - 1);
    return {std::clamp((widgetPoint.x - origin.x) / s, 0.0f, maxX),
            std::clamp((widgetPoint.y - origin.y) / s, 0.0f, maxY)};
}

lumo::Rect NativeImageSurface::ImageRectToWidget(const lumo::Rect& r) const {
    const float s = ImageScale();
    const lumo::Point o = ImageOrigin();
    return {r.left * s + o.x, r.top * s + o.y, r.right * s + o.x, r.bottom * s + o.y};
}

// Hover.

void NativeImageSurface::CollectHoverCandidates(lumo::Point p) {
    hits_.clear();
    bool haveWindow = false;
    std::uint64_t topWindow = 0;
    for (const HoverCandidate& c : candidates_) {
        if (!(p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom))
            continue;
        if (!haveWindow) {
            haveWindow = true;
            topWindow = c.window;
        } else if (c.window != topWindow) {
            continue;
        }
        hits_.push_back(c);
    }
    std::stable_sort(hits_.begin(), hits_.end(),
                     [](const HoverCandidate& a, const HoverCandidate& b) { return Area(a) < Area(b); });
    hits_.push_back({0.0f, 0.0f, static_cast<float>(document_.Width()), static_cast<float>(document_.Height()), 0});
    hoverLevel_ = std::clamp(hoverLevel_, 0, static_cast<int>(hits_.size()) - 1);
    const HoverCandidate& hit = hits_[static_cast<std::size_t>(hoverLevel_)];
    SetHoverSelection(RectOf(hit));
    window_ = hit.window;
    Repaint();
}

void NativeImageSurface::SetHoverSelection(const lumo::Rect& rect) {
    if (selection_ == rect)
        return;
    selection_ = rect;
    hoverAnimation_.stop();
    if (!animateHover_ || hoverRect_.isEmpty()) {
        hoverRect_ = rect;
        return;
    }
    const lumo::Rect from = hoverRect_;
    const lumo::Rect to = rect;
    std::weak_ptr<lumo::Widget> weak = weak_from_this();
    hoverAnimation_.setOnValue([weak, from, to](float v) {
        auto self = std::static_pointer_cast<NativeImageSurface>(weak.lock());
        if (!self)
            return;
        self->hoverRect_ = {from.left + (to.left - from.left) * v, from.top + (to.top - from.top) * v,
                            from.right + (to.right - from.right) * v, from.bottom + (to.bottom - from.bottom) * v};
        self->Repaint();
    });
    hoverAnimation_.start();
}

// Results.

void NativeImageSurface::EncodeResult(ImageResultKind kind) {
    CommitTextInput();
    if (kind == ImageResultKind::Cancel || kind == ImageResultKind::Minimize ||
        kind == ImageResultKind::MaximizeRestore) {
        NativeImageResult result;
        result.kind = kind;
        result.window = window_;
        Notify(std::move(result));
        return;
    }
    if (!ResultCarriesImage(kind) || !hasSelection_)
        return;
    const SelectionPixels pixels = PixelsOfSelection(selection_);
    const std::int64_t left = pixels.left;
    const std::int64_t top = pixels.top;
    const std::int64_t right = pixels.right;
    const std::int64_t bottom = pixels.bottom;
    if (left < 0 || top < 0 || right - left < 1 || bottom - top < 1 || right > document_.Width() ||
        bottom > document_.Height())
        return;
    std::vector<std::uint32_t> storage;
    if (kind == ImageResultKind::Done)
        storage = std::exchange(copyRegionStorage_, {});
    const auto exportStart = std::chrono::steady_clock::now();
    PixelImage region = document_.ExportRegion(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                               static_cast<std::int32_t>(right - left),
                                               static_cast<std::int32_t>(bottom - top), std::move(storage));
    if (!region.IsValid())
        return;
    NativeImageResult result;
    result.kind = kind;
    result.left = static_cast<std::int32_t>(left);
    result.top = static_cast<std::int32_t>(top);
    result.right = static_cast<std::int32_t>(right);
    result.bottom = static_cast<std::int32_t>(bottom);
    result.window = window_;
    result.image = std::move(region);
    result.exportMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - exportStart).count();
    Notify(std::move(result));
}

// Helpers.

std::string NativeImageSurface::SizeBadgeText() const {
    const SelectionPixels pixels = PixelsOfSelection(selection_);
    return SizeText(static_cast<float>(pixels.Width()), static_cast<float>(pixels.Height()));
}

lumo::Rect NativeImageSurface::ClampToImage(const lumo::Rect& r) const {
    return {std::max(r.left, 0.0f), std::max(r.top, 0.0f), std::min(r.right, static_cast<float>(document_.Width())),
            std::min(r.bottom, static_cast<float>(document_.Height()))};
}

void NativeImageSurface::Notify(NativeImageResult result) {
    if (onResult_)
        onResult_(std::move(result));
}

void NativeImageSurface::Repaint() {
    markNeedsRepaint();
}

}  // namespace quorv
