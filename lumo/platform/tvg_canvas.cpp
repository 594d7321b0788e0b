#include "lumo/platform/tvg_canvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include <thorvg.h>

#include "lumo/platform/image.h"
#include "lumo/platform/paint_groups.h"
#include "lumo/platform/pixel_picture.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/retained_layer.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/texture_raster.h"
#include "lumo/platform/tvg_support.h"

namespace lumo {
namespace {

constexpr int kSrcOver = static_cast<int>(BlendMode::SrcOver);

Rect intersectRects(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::unique_ptr<tvg::Shape> shapeFromPath(const std::vector<std::uint8_t>& commands, const std::vector<Point>& points) {
    auto shape = tvg::Shape::gen();
    std::vector<tvg::PathCommand> cmds(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i)
        cmds[i] = static_cast<tvg::PathCommand>(commands[i]);
    std::vector<tvg::Point> pts(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        pts[i] = {points[i].x, points[i].y};
    if (!cmds.empty()) {
        shape->appendPath(cmds.data(), static_cast<std::uint32_t>(cmds.size()), pts.data(),
                          static_cast<std::uint32_t>(pts.size()));
    }
    return shape;
}

// A shape held by a shared pointer is never pushed itself (only copies are), so a plain delete is right.
std::shared_ptr<tvg::Shape> shareShape(std::unique_ptr<tvg::Shape> shape) {
    return std::shared_ptr<tvg::Shape>(std::move(shape));
}

float columnLength(float a, float b) {
    return std::sqrt(a * a + b * b);
}

// The box a root paint can draw into: its bounds through its transform, within those of its clip or
// alpha mask (paints the canvas clips are clipped by shapes in target coordinates).
bool paintReach(const tvg::Paint& paint, Rect& box, bool withClip) {
    float x = 0, y = 0, w = 0, h = 0;
    if (paint.bounds(&x, &y, &w, &h, false) != tvg::Result::Success)
        return false;
    const tvg::Matrix m = const_cast<tvg::Paint&>(paint).transform();
    const Point corners[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    box = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const Point& c : corners) {
        const float px = m.e11 * c.x + m.e12 * c.y + m.e13;
        const float py = m.e21 * c.x + m.e22 * c.y + m.e23;
        box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px), std::max(box.bottom, py)};
    }
    const tvg::Paint* limit = nullptr;
    const tvg::CompositeMethod method = paint.composite(&limit);
    Rect limitBox;
    if (withClip && limit && (method == tvg::CompositeMethod::ClipPath || method == tvg::CompositeMethod::AlphaMask) &&
        paintReach(*limit, limitBox, false)) {
        box = {std::max(box.left, limitBox.left), std::max(box.top, limitBox.top),
               std::min(box.right, limitBox.right), std::min(box.bottom, limitBox.bottom)};
        if (box.left > box.right || box.top > box.bottom)
            box = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};  // clipped away: reaches nothing
    }
    if (box.left == FLT_MAX)
        return true;
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom);
}

// A whole number of pixels small enough to be an int.
bool wholePixel(float v) {
    return std::fabs(v) < 1.0e7f && std::floor(v) == v;
}

}  // namespace

ThorvgCanvas::ThorvgCanvas(tvg::Canvas* target) : lease_(detail::acquireRuntimeLease()), target_(target) {}

ThorvgCanvas::~ThorvgCanvas() {
    deferred_.reset();
    if (target_) {
        target_->sync();
        if (underBase_)
            target_->clear(true);  // a picture of it reads underBase_
    }
    retained_.clear();  // releases the cache's references; the target still owns paints it holds
    roundRectCache_.clear();
    clip_ = {};
    clipStack_.clear();
    saves_.clear();
}

void ThorvgCanvas::setTargetPixels(std::uint32_t* pixels, int width, int height) {
    targetPixels_ = pixels;
    pixelsWidth_ = pixels ? width : 0;
    pixelsHeight_ = pixels ? height : 0;
}

void ThorvgCanvas::applyPaint(tvg::Shape& shape, const Paint& paint, bool stroke) const {
    lumo::applyPaint(shape, paint, stroke, opacity_, blendMode_);
}

// ---- frame ----

void ThorvgCanvas::runDeferredRaster() {
    if (std::unique_ptr<DeferredRaster> work = std::move(deferred_))
        work->run();
}

void ThorvgCanvas::beginFrame(int width, int height, float scale) {
    const Rect region = std::exchange(pendingRegion_, Rect{});
    deferred_.reset();  // an abandoned frame's work
    base_.reset();
    baseRects_.clear();
    baseRectsOpen_ = false;
    baseRecording_ = nullptr;
    recordingScene_ = nullptr;
    framePushes_ = 0;
    framePushesUnseen_ = 0;
    frameEffects_ = false;
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    bound_ = target_ != nullptr;
    if (!target_)
        return;
    target_->sync();
    target_->clear(true);
    underBase_.reset();
    ++frameSerial_;
    trimRetained();
    layer_ = nullptr;
    matrix_ = Matrix::identity();
    opacity_ = 1.0f;
    blendMode_ = kSrcOver;
    clip_ = {};
    saves_.clear();
    clipStack_.clear();
    frameScale_ = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
    if (scale != 1.0f)
        matrix_ = Matrix::scaling(scale, scale);
    regionX_ = regionY_ = regionWidth_ = regionHeight_ = 0;
    if (software_ && targetPixels_ && pixelsWidth_ == width && pixelsHeight_ == height && !region.isEmpty()) {
        const int left = std::clamp(static_cast<int>(std::floor(region.left)), 0, width);
        const int top = std::clamp(static_cast<int>(std::floor(region.top)), 0, height);
        const int right = std::clamp(static_cast<int>(std::ceil(region.right)), 0, width);
        const int bottom = std::clamp(static_cast<int>(std::ceil(region.bottom)), 0, height);
        // The renderer clears all of its target before drawing: pointed at the region's first pixel
        // with the whole buffer's stride, it clears and draws the region alone and the pixels around
        // it stay. The target can change only while no paint is pushed, so it changes here.
        std::uint32_t* first = targetPixels_ + std::size_t(top) * std::size_t(pixelsWidth_) + std::size_t(left);
        if (right > left && bottom > top && retarget(first, right - left, bottom - top) == tvg::Result::Success) {
            regionX_ = left;
            regionY_ = top;
            regionWidth_ = right - left;
            regionHeight_ = bottom - top;
            matrix_ = Matrix::translation(static_cast<float>(-left), static_cast<float>(-top)) * matrix_;
        } else {
            // The whole target is drawn over the previous pixels instead: the region among them starts
            // transparent all the same.
            for (int y = top; y < bottom; ++y)
                std::fill_n(targetPixels_ + std::size_t(y) * std::size_t(pixelsWidth_) + std::size_t(left),
                            std::max(0, right - left), 0u);
        }
    }
    if (regionWidth_ == 0 && retargeted_)
        retarget(targetPixels_, pixelsWidth_, pixelsHeight_);
    renderlog::traceFormat("[Render] beginFrame {}x{} scale={:.2f}", width, height, scale);
}

tvg::Result ThorvgCanvas::retarget(std::uint32_t* pixels, int width, int height) {
    const tvg::Result result = targetSoftwarePixels(*software_, pixels, pixelsWidth_, width, height);
    // A part that starts at the first pixel is a part all the same: only the whole buffer is not.
    retargeted_ = result == tvg::Result::Success &&
                  (pixels != targetPixels_ || width != pixelsWidth_ || height != pixelsHeight_);
    return result;
}

// The renderer clears its target before every draw, so the previous pixels go in as the bottom paint.
bool ThorvgCanvas::keepPreviousPixels() {
    if (!targetPixels_ || pixelsWidth_ != width_ || pixelsHeight_ != height_)
        return false;
    auto picture = tvg::Picture::gen();
    if (picture->load(targetPixels_, static_cast<std::uint32_t>(pixelsWidth_),
                      static_cast<std::uint32_t>(pixelsHeight_), true) != tvg::Result::Success) {
        return false;
    }
    auto& paints = target_->paints();
    if (target_->push(std::move(picture)) != tvg::Result::Success)
        return false;
    paints.splice(paints.begin(), paints, std::prev(paints.end()));
    return true;
}

bool ThorvgCanvas::finalizeFrame(bool clear) {
    if (!bound_ || !target_) {
        deferred_.reset();
        return false;
    }
    runDeferredRaster();
    const bool overBase = base_.has_value();
    if (overBase && !finishOverBase()) {
        target_->clear(true);
        return false;
    }
    if (overBase && target_->paints().empty())
        return true;
    if (target_->paints().empty()) {
        // Nothing was drawn: an empty frame succeeds; clearing empties the pixels.
        if (clear && targetPixels_)
            std::fill_n(targetPixels_, std::size_t(pixelsWidth_) * pixelsHeight_, 0u);
        return true;
    }
    if (!clear && regionWidth_ == 0 && !overBase)
        keepPreviousPixels();
    renderlog::trace("[Canvas] finalizeFrame update begin");
    // Paints changed after they were pushed (the pictures a deferred raster puts into its scenes) are
    // prepared again here. Over a base, every paint was pushed anew once those were in, and pushing
    // prepared it: preparing them again would only stroke and fill the same outlines once more.
    const tvg::Result update = overBase ? tvg::Result::Success : target_->update();
    renderlog::traceFormat("[Canvas] finalizeFrame update end result={}", tvgResultName(update));
    if (update != tvg::Result::Success) {
        renderlog::error(fmt::format("[Canvas] update failed result={}", tvgResultName(update)));
        target_->sync();
        return false;
    }
    return drawPushedPaints("submission");
}

bool ThorvgCanvas::drawPushedPaints(const char* what) {
    renderlog::trace("[Canvas] draw begin");
    tvg::Result draw = target_->draw();
    // The renderer reports InsufficientCondition when every paint was clipped away or transparent: the
    // target was still cleared, so that frame is good.
    if (draw == tvg::Result::InsufficientCondition)
        draw = tvg::Result::Success;
    renderlog::traceFormat("[Canvas] draw end result={}", tvgResultName(draw));
    renderlog::trace("[Canvas] sync begin");
    tvg::Result sync = target_->sync();
    if (sync == tvg::Result::InsufficientCondition)
        sync = tvg::Result::Success;  // was not drawing
    renderlog::traceFormat("[Canvas] sync end result={}", tvgResultName(sync));
    if (draw != tvg::Result::Success || sync != tvg::Result::Success) {
        renderlog::error(
            fmt::format("[Canvas] {} failed draw={} sync={}", what, tvgResultName(draw), tvgResultName(sync)));
        return false;
    }
    return true;
}

void ThorvgCanvas::clear(const Color& color) {
    if (!bound_)
        return;
    auto shape = tvg::Shape::gen();
    shape->appendRect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    shape->fill(colorByte(color.r), colorByte(color.g), colorByte(color.b), colorByte(color.a));
    const std::size_t before = framePushes_;
    pushPaint(std::move(shape));
    if (colorByte(color.a) == 0 && framePushes_ == before + 1)
        ++framePushesUnseen_;
}

// ---- a frame over a base bitmap ----

bool ThorvgCanvas::clipCoversTarget() const {
    return !clip_.active || (!clip_.shape && clip_.rect.left <= 0.0f && clip_.rect.top <= 0.0f &&
                             clip_.rect.right >= static_cast<float>(width_) &&
                             clip_.rect.bottom >= static_cast<float>(height_));
}

std::optional<ThorvgCanvas::FrameBase> ThorvgCanvas::frameBaseFor(const Image& image, float x, float y, float width,
                                                                  float height, float opacity) const {
    const bool wholeRegion = regionWidth_ == 0 || (regionX_ == 0 && regionY_ == 0 && regionWidth_ == width_ &&
                                                   regionHeight_ == height_);
    if (base_ || !software_ || !targetPixels_ || pixelsWidth_ != width_ || pixelsHeight_ != height_ || !wholeRegion)
        return std::nullopt;
    const bool atRoot = !layer_ && recordingDepth_ == 0;
    const bool firstOfRecording =
        recordingDepth_ == 1 && layer_ && layer_ == recordingScene_ && layer_->paints().empty();
    if (!atRoot && !firstOfRecording)
        return std::nullopt;
    if (blendMode_ != kSrcOver || colorByte(opacity * opacity_) != 255 || !clipCoversTarget())
        return std::nullopt;
    const std::span<const std::uint32_t> pixels = image.sharedPixels();
    const float w = std::trunc(image.width());
    const float h = std::trunc(image.height());
    if (w <= 0 || h <= 0 || !wholePixel(w) || !wholePixel(h) ||
        pixels.size() != std::size_t(w) * std::size_t(h) || width != w || height != h) {
        return std::nullopt;
    }
    const tvg::Matrix m = toTvgMatrix(matrix_ * Matrix::translation(x, y));
    if (m.e11 != 1.0f || m.e12 != 0.0f || m.e21 != 0.0f || m.e22 != 1.0f || m.e31 != 0.0f || m.e32 != 0.0f ||
        m.e33 != 1.0f || !wholePixel(m.e13) || !wholePixel(m.e23)) {
        return std::nullopt;
    }
    const int dx = static_cast<int>(m.e13);
    const int dy = static_cast<int>(m.e23);
    const int iw = static_cast<int>(w);
    const int ih = static_cast<int>(h);
    if (dx > 0 || dy > 0 || dx + iw < width_ || dy + ih < height_)
        return std::nullopt;
    // A bitmap hides what was drawn before it only where it is opaque.
    if (framePushes_ != framePushesUnseen_ && !image.sharedPixelsOpaque())
        return std::nullopt;
    return FrameBase{pixels.data(), iw, ih, dx, dy, framePushes_};
}

bool ThorvgCanvas::takeBaseRect(const Rect& rect, const Paint& paint) {
    const bool stroke = paint.style == Paint::kStroke;
    if ((paint.style != Paint::kFill && !stroke) || paint.gradient.active || paint.blendMode != kSrcOver ||
        blendMode_ != kSrcOver || !clipCoversTarget()) {
        return false;
    }
    const tvg::Matrix m = toTvgMatrix(matrix_);
    if (m.e12 != 0.0f || m.e21 != 0.0f || m.e31 != 0.0f || m.e32 != 0.0f || m.e33 != 1.0f || !(m.e11 > 0.0f) ||
        !(m.e22 > 0.0f)) {
        return false;
    }
    const Rect d = transformRect(matrix_, rect);
    const std::uint8_t r = colorByte(paint.color.r);
    const std::uint8_t g = colorByte(paint.color.g);
    const std::uint8_t b = colorByte(paint.color.b);
    const std::uint8_t a = colorByte(paint.opacity * paint.color.a * opacity_);
    if (!stroke) {
        // Edges between pixels are anti-aliased by the renderer: those rectangles go to it.
        if (!wholePixel(d.left) || !wholePixel(d.top) || !wholePixel(d.right) || !wholePixel(d.bottom) ||
            !(d.left < d.right) || !(d.top < d.bottom)) {
            return false;
        }
        baseRects_.push_back({static_cast<int>(d.left), static_cast<int>(d.top), static_cast<int>(d.right),
                              static_cast<int>(d.bottom), r, g, b, a});
        ++paintCount_;
        return true;
    }
    // A solid outline whose outer and inner edges fall between pixels covers its band of pixels wholly and
    // nothing else: four rectangles that do not overlap. Mitred corners (a right angle's miter is sqrt(2)
    // widths, well within the limit) are square; round or bevelled ones, dashes and a width past the
    // rectangle's own size go to the renderer. The renderer scales the width with a uniform scale only.
    if (!paint.dashes.empty() || paint.strokeJoin != 0 || !(paint.miterLimit >= 2.0f) || m.e11 != m.e22 ||
        !(paint.strokeWidth > 0.0f)) {
        return false;
    }
    const float half = paint.strokeWidth * m.e11 / 2.0f;
    const Rect outer{d.left - half, d.top - half, d.right + half, d.bottom + half};
    const Rect inner{d.left + half, d.top + half, d.right - half, d.bottom - half};
    if (!wholePixel(outer.left) || !wholePixel(outer.top) || !wholePixel(outer.right) || !wholePixel(outer.bottom) ||
        !wholePixel(inner.left) || !wholePixel(inner.top) || !wholePixel(inner.right) || !wholePixel(inner.bottom) ||
        !(inner.left < inner.right) || !(inner.top < inner.bottom)) {
        return false;
    }
    const int ol = static_cast<int>(outer.left), ot = static_cast<int>(outer.top);
    const int orr = static_cast<int>(outer.right), ob = static_cast<int>(outer.bottom);
    const int il = static_cast<int>(inner.left), it = static_cast<int>(inner.top);
    const int ir = static_cast<int>(inner.right), ib = static_cast<int>(inner.bottom);
    baseRects_.push_back({ol, ot, orr, it, r, g, b, a});
    baseRects_.push_back({ol, ib, orr, ob, r, g, b, a});
    baseRects_.push_back({ol, it, il, ib, r, g, b, a});
    baseRects_.push_back({ir, it, orr, ib, r, g, b, a});
    ++paintCount_;
    return true;
}

// Writes the base and its rectangles into the pixels and leaves the rest of the frame's paints to the
// renderer, group by group: the paints of each group that lies apart from the others are drawn into the
// pixels they can reach, over a copy of what lies there (the renderer clears its target before drawing),
// in runs of consecutive paints where the group's box is mostly pixels none of them reach.
bool ThorvgCanvas::finishOverBase() {
    const FrameBase base = *base_;
    base_.reset();
    ++baseFrames_;
    baseRendererPixels_ = 0;
    baseRectsOpen_ = false;
    composeBaseFrame(targetPixels_, width_, height_, base.pixels, base.width, base.height, base.dx, base.dy,
                     baseRects_);
    baseRects_.clear();
    auto& paints = target_->paints();
    std::vector<tvg::Paint*> rest(std::next(paints.begin(), std::ptrdiff_t(std::min(base.hidden, paints.size()))),
                                  paints.end());
    target_->sync();
    // A blur spreads past its paint's bounds: then, as for a paint of unknown reach, the whole target.
    bool known = !frameEffects_;
    std::vector<PixelBox> boxes;
    for (std::size_t i = 0; i < rest.size() && known; ++i) {
        Rect box;
        if (!paintReach(*rest[i], box, true)) {
            known = false;
            break;
        }
        if (box.left > box.right) {
            boxes.push_back({});  // clipped away
            continue;
        }
        // Anti-aliased edges reach into the pixel past a bound.
        boxes.push_back({static_cast<int>(std::clamp(std::floor(box.left) - 2.0f, 0.0f, float(width_))),
                         static_cast<int>(std::clamp(std::floor(box.top) - 2.0f, 0.0f, float(height_))),
                         static_cast<int>(std::clamp(std::ceil(box.right) + 2.0f, 0.0f, float(width_))),
                         static_cast<int>(std::clamp(std::ceil(box.bottom) + 2.0f, 0.0f, float(height_)))});
    }
    std::vector<PaintGroup> groups;
    if (known) {
        for (const PaintGroup& group : groupApartBoxes(boxes)) {
            std::vector<PaintGroup> runs = splitIntoRuns(group, boxes);
            groups.insert(groups.end(), std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
        }
    } else if (!rest.empty()) {
        groups.push_back({{0, 0, width_, height_}, {}});
        for (std::size_t i = 0; i < rest.size(); ++i)
            groups.back().members.push_back(i);
    }
    std::vector<std::unique_ptr<tvg::Scene>> scenes;
    std::size_t words = 0;
    for (const PaintGroup& group : groups) {
        auto scene = tvg::Scene::gen();
        for (std::size_t i : group.members)
            scene->push(std::unique_ptr<tvg::Paint>(rest[i]));  // one more reference, kept when the target lets go
        scenes.push_back(std::move(scene));
        words += std::size_t(group.region.area());
    }
    target_->clear(true);
    if (groups.empty())
        return true;  // nothing shows
    // Each group's copy has words of its own: the renderer shares an uncopied bitmap's loader by address.
    underBase_.reset(new std::uint32_t[words]);
    std::uint32_t* under = underBase_.get();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const PixelBox& region = groups[g].region;
        const int w = region.right - region.left;
        const int h = region.bottom - region.top;
        std::uint32_t* first =
            targetPixels_ + std::size_t(region.top) * std::size_t(pixelsWidth_) + std::size_t(region.left);
        for (int y = 0; y < h; ++y)
            std::copy_n(first + std::size_t(y) * std::size_t(pixelsWidth_), w, under + std::size_t(y) * std::size_t(w));
        if ((w != width_ || h != height_ || retargeted_) && retarget(first, w, h) != tvg::Result::Success)
            return false;
        scenes[g]->translate(static_cast<float>(-region.left), static_cast<float>(-region.top));
        bool inPlace = false;
        auto picture =
            detail::loadPictureInPlace(under, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), inPlace);
        if (!picture)
            return false;
        if (target_->push(std::move(picture)) != tvg::Result::Success ||
            target_->push(std::move(scenes[g])) != tvg::Result::Success) {
            return false;
        }
        under += std::size_t(w) * std::size_t(h);
        baseRendererPixels_ += std::uint64_t(w) * std::uint64_t(h);
        // The last group is drawn by finalizeFrame, like any frame's paints (and again if the frame is
        // finalized again). The others are drawn here and let go: the target can change only while it
        // holds no paints.
        if (g + 1 == groups.size())
            break;
        if (!drawPushedPaints("drawing over the base"))
            return false;
        target_->clear(true);
    }
    return true;
}

// ---- state ----

void ThorvgCanvas::save() {
    if (!bound_)
        return;
    saves_.push_back({matrix_, opacity_, blendMode_, layer_});
    clipStack_.push_back(clip_);
}

void ThorvgCanvas::restore() {
    if (!bound_ || saves_.empty())
        return;
    const SaveRecord& record = saves_.back();
    matrix_ = record.matrix;
    opacity_ = record.opacity;
    blendMode_ = record.blendMode;
    layer_ = record.layer;
    saves_.pop_back();
    if (!clipStack_.empty()) {
        clip_ = std::move(clipStack_.back());
        clipStack_.pop_back();
    }
}

void ThorvgCanvas::restoreToCount(int count) {
    const std::size_t keep = static_cast<std::size_t>(std::max(count, 0));
    while (bound_ && saves_.size() > keep)
        restore();
}

void ThorvgCanvas::openLayer(const Paint* paint, bool maskWithClip) {
    auto scene = tvg::Scene::gen();
    const float alpha = (paint ? paint->opacity * paint->color.a : 1.0f) * opacity_;
    scene->opacity(colorByte(alpha));
    scene->blend(toTvgBlendMethod(paint ? paint->blendMode : blendMode_));
    if (maskWithClip)
        applyClip(*scene);
    tvg::Scene* raw = scene.get();
    if (pushIntoCurrent(std::move(scene)) != tvg::Result::Success)
        return;
    layer_ = raw;
    opacity_ = 1.0f;
    blendMode_ = kSrcOver;
}

void ThorvgCanvas::saveLayer(const Rect* bounds, const Paint* paint) {
    if (!bound_)
        return;
    save();
    openLayer(paint, false);
}

void ThorvgCanvas::saveLayerAlpha(const Rect* bounds, float alpha) {
    Paint paint;
    paint.opacity = alpha;
    paint.blendMode = blendMode_;
    saveLayer(bounds, &paint);
}

void ThorvgCanvas::saveClipLayer() {
    if (!bound_)
        return;
    if (!clip_.shape) {
        save();
        return;
    }
    save();
    tvg::Scene* before = layer_;
    openLayer(nullptr, true);
    // The layer carries the shaped clip once; children are only clipped cheaply to its bounds.
    if (layer_ != before)
        clip_.shape.reset();
}

void ThorvgCanvas::saveBlurLayer(float blur) {
    if (!bound_)
        return;
    save();
    tvg::Scene* before = layer_;
    openLayer(nullptr, false);
    if (layer_ == before || !(blur > 0.0f))
        return;
    frameEffects_ = true;
    const float scale = std::max(std::hypot(matrix_[0], matrix_[4]), std::hypot(matrix_[1], matrix_[5]));
    layer_->push(tvg::SceneEffect::GaussianBlur, double(std::clamp(blur * scale, 0.01f, 64.0f)), 0, 0, 100);
}

void ThorvgCanvas::translate(float dx, float dy) {
    if (bound_)
        matrix_ = matrix_ * Matrix::translation(dx, dy);
}

void ThorvgCanvas::scale(float sx, float sy) {
    if (bound_)
        matrix_ = matrix_ * Matrix::scaling(sx, sy);
}

void ThorvgCanvas::concat(const Matrix& matrix) {
    if (bound_)
        matrix_ = matrix_ * matrix;
}

// ---- clips ----

void ThorvgCanvas::clipRect(const Rect& rect) {
    if (!bound_)
        return;
    if (!clip_.shape && matrix_[4] == 0.0f && matrix_[1] == 0.0f) {
        Rect next;
        if (!rect.isEmpty()) {
            next = transformRect(matrix_, rect);
            if (clip_.active) {
                next = intersectRects(clip_.rect, next);
                if (next.isEmpty())
                    next = {};
            }
        }
        clip_.rect = next;
        clip_.active = true;
        return;
    }
    Path path;
    if (!rect.isEmpty())
        path.addRect(rect);
    clipPath(path, FillRule::NonZero);
}

void ThorvgCanvas::clipPath(const Path& path, FillRule rule) {
    if (!bound_)
        return;
    std::vector<Point> points(path.points());
    for (Point& p : points)
        p = transformPoint(matrix_, p);
    auto shape = shapeFromPath(path.commands(), points);
    shape->fill(255, 255, 255, 255);
    shape->fill(rule == FillRule::EvenOdd ? tvg::FillRule::EvenOdd : tvg::FillRule::Winding);
    applyClip(*shape);
    Rect bounds;
    if (!points.empty()) {
        bounds = {points[0].x, points[0].y, points[0].x, points[0].y};
        for (const Point& p : points) {
            bounds.left = std::min(bounds.left, p.x);
            bounds.top = std::min(bounds.top, p.y);
            bounds.right = std::max(bounds.right, p.x);
            bounds.bottom = std::max(bounds.bottom, p.y);
        }
    }
    if (clip_.active)
        bounds = intersectRects(clip_.rect, bounds);
    clip_.rect = bounds;
    clip_.shape = shareShape(std::move(shape));
    clip_.active = true;
}

void ThorvgCanvas::clipRoundRect(const Rect& rect, float rx, float ry) {
    if (!bound_)
        return;
    rx = std::max(rx, 0.0f);
    ry = std::max(ry, 0.0f);
    if (rx == 0.0f || ry == 0.0f) {
        clipRect(rect);
        return;
    }
    for (auto it = roundRectCache_.begin(); it != roundRectCache_.end(); ++it) {
        if (it->rect != rect || it->rx != rx || it->ry != ry || it->matrix != matrix_)
            continue;
        if (it->before.active != clip_.active)
            continue;
        if (clip_.active && (it->before.rect != clip_.rect || it->before.shape != clip_.shape))
            continue;
        clip_ = it->after;
        roundRectCache_.splice(roundRectCache_.begin(), roundRectCache_, it);
        return;
    }
    ClipState before = clip_;
    Path path;
    if (!rect.isEmpty())
        path.addRoundRect(rect, rx, ry);
    clipPath(path, FillRule::NonZero);
    roundRectCache_.push_front({rect, rx, ry, matrix_, std::move(before), clip_});
    if (roundRectCache_.size() > kRoundRectClipCacheSize)
        roundRectCache_.pop_back();
}

std::unique_ptr<tvg::Shape> ThorvgCanvas::makeClipShape() const {
    if (clip_.shape && !clip_.rect.isEmpty()) {
        return std::unique_ptr<tvg::Shape>(static_cast<tvg::Shape*>(clip_.shape->duplicate()));
    }
    auto shape = tvg::Shape::gen();
    if (!clip_.rect.isEmpty()) {
        shape->appendRect(clip_.rect.left, clip_.rect.top, clip_.rect.width(), clip_.rect.height());
    } else {
        // The renderer ignores a clipper without a path, so an empty clip is a pixel outside the target.
        shape->appendRect(-2, -2, 1, 1);
    }
    shape->fill(255, 255, 255, 255);
    return shape;
}

void ThorvgCanvas::applyClip(tvg::Paint& paint) const {
    if (!clip_.active)
        return;
    if (clip_.shape && !clip_.rect.isEmpty()) {
        auto mask = tvg::Scene::gen();
        mask->push(std::unique_ptr<tvg::Paint>(clip_.shape->duplicate()));
        paint.composite(std::move(mask), tvg::CompositeMethod::AlphaMask);
        return;
    }
    paint.clip(makeClipShape());
}

// ---- pushing ----

tvg::Result ThorvgCanvas::pushIntoCurrent(std::unique_ptr<tvg::Paint> paint) {
    if (layer_)
        return layer_->push(std::move(paint));
    ++framePushes_;
    baseRectsOpen_ = false;
    return target_->push(std::move(paint));
}

void ThorvgCanvas::pushShape(std::unique_ptr<tvg::Shape> shape) {
    if (!target_ || !shape)
        return;
    shape->transform(toTvgMatrix(matrix_));
    applyClip(*shape);
    ++paintCount_;
    pushIntoCurrent(std::move(shape));
}

tvg::Result ThorvgCanvas::pushPaint(std::unique_ptr<tvg::Paint> paint) {
    if (!target_ || !paint)
        return tvg::Result::InvalidArguments;
    ++paintCount_;
    return pushIntoCurrent(std::move(paint));
}

// ---- shapes ----

template <typename MakeShape>
void ThorvgCanvas::drawStyled(const Paint& paint, const MakeShape& makeShape) {
    const bool fill = paint.style == Paint::kFill || paint.style == Paint::kFillAndStroke;
    const bool stroke = paint.style == Paint::kStroke || paint.style == Paint::kFillAndStroke;
    if (fill) {
        auto shape = makeShape();
        applyPaint(*shape, paint, false);
        pushShape(std::move(shape));
    }
    if (stroke) {
        auto shape = makeShape();
        applyPaint(*shape, paint, true);
        pushShape(std::move(shape));
    }
}

void ThorvgCanvas::drawLine(float x1, float y1, float x2, float y2, const Paint& paint) {
    if (!bound_)
        return;
    auto shape = tvg::Shape::gen();
    shape->moveTo(x1, y1);
    shape->lineTo(x2, y2);
    applyPaint(*shape, paint, true);
    pushShape(std::move(shape));
}

void ThorvgCanvas::drawRect(const Rect& rect, const Paint& paint) {
    if (!bound_ || rect.isEmpty())
        return;
    if (base_ && baseRectsOpen_ && !layer_ && recordingDepth_ == 0 && takeBaseRect(rect, paint))
        return;
    const std::size_t before = framePushes_;
    drawStyled(paint, [&] {
        auto shape = tvg::Shape::gen();
        shape->appendRect(rect.left, rect.top, rect.width(), rect.height());
        return shape;
    });
    // A transparent fill (as the frame's background may be) leaves the target as it was.
    const bool unseen = paint.style == Paint::kFill && !paint.gradient.active && paint.blendMode == kSrcOver &&
                        blendMode_ == kSrcOver && colorByte(paint.opacity * paint.color.a * opacity_) == 0;
    if (unseen && framePushes_ == before + 1)
        ++framePushesUnseen_;
}

void ThorvgCanvas::drawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint) {
    if (!bound_ || rect.isEmpty())
        return;
    fitCornerRadii(rect.width(), rect.height(), rx, ry);
    drawStyled(paint, [&] {
        auto shape = tvg::Shape::gen();
        shape->appendRect(rect.left, rect.top, rect.width(), rect.height(), rx, ry);
        return shape;
    });
}

void ThorvgCanvas::drawOval(const Rect& rect, const Paint& paint) {
    if (!bound_)
        return;
    drawStyled(paint, [&] {
        auto shape = tvg::Shape::gen();
        shape->appendCircle((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, rect.width() / 2,
                            rect.height() / 2);
        return shape;
    });
}

void ThorvgCanvas::drawCircle(float cx, float cy, float radius, const Paint& paint) {
    drawOval({cx - radius, cy - radius, cx + radius, cy + radius}, paint);
}

void ThorvgCanvas::drawPath(const Path& path, const Paint& paint) {
    if (!bound_ || path.isEmpty())
        return;
    drawStyled(paint, [&] { return shapeFromPath(path.commands(), path.points()); });
}

// ---- shadows ----

void ThorvgCanvas::drawShadow(const Rect& rect, float rx, float ry, const Shadow& shadow) {
    if (!bound_ || !target_ || !(shadow.color.a > 0.0f))
        return;
    const float s =
        std::clamp(std::max(columnLength(matrix_[0], matrix_[1]), columnLength(matrix_[4], matrix_[5])), 0.5f, 4.0f);
    if (drawShadowRaster(rect, std::max(rx, ry), shadow, s, false))
        return;

    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (rect.width() + 2 * shadow.spread <= 0 || rect.height() + 2 * shadow.spread <= 0)
        return;
    const Rect box = rect.translated(shadow.dx, shadow.dy).inflated(shadow.spread);
    const float radius =
        std::clamp(std::max(rx, ry) + shadow.spread, 0.0f, std::min(rect.width(), rect.height()) / 2 + shadow.spread);
    auto shape = tvg::Shape::gen();
    shape->appendRect(box.left, box.top, box.width(), box.height(), radius, radius);
    shape->fill(colorByte(shadow.color.r), colorByte(shadow.color.g), colorByte(shadow.color.b),
                colorByte(opacity_ * shadow.color.a));
    frameEffects_ = true;
    auto blurred = tvg::Scene::gen();
    blurred->push(std::move(shape));
    blurred->push(tvg::SceneEffect::GaussianBlur, double(std::clamp(shadow.blur / 2, 0.01f, 64.0f)), 0, 0, 100);
    if (!clip_.active) {
        blurred->transform(toTvgMatrix(matrix_));
        ++paintCount_;
        pushIntoCurrent(std::move(blurred));
        return;
    }
    blurred->transform(toTvgMatrix(matrix_));
    auto outer = tvg::Scene::gen();
    outer->push(std::move(blurred));
    auto mask = tvg::Scene::gen();
    mask->push(makeClipShape());
    outer->composite(std::move(mask), tvg::CompositeMethod::AlphaMask);
    ++paintCount_;
    pushIntoCurrent(std::move(outer));
}

void ThorvgCanvas::drawOuterShadow(const Rect& rect, float radius, const Shadow& shadow) {
    if (!bound_ || !target_ || !(shadow.color.a > 0.0f) || rect.isEmpty())
        return;
    const float s =
        std::clamp(std::max(columnLength(matrix_[0], matrix_[1]), columnLength(matrix_[4], matrix_[5])), 0.5f, 4.0f);
    if (drawShadowRaster(rect, radius, shadow, s, true))
        return;
    save();
    const float grow = 3 * shadow.blur + std::fabs(shadow.dx) + std::fabs(shadow.dy) + std::fabs(shadow.spread) + 2;
    const Rect outer = rect.inflated(grow);
    Path path;
    path.moveTo(outer.left, outer.top);
    path.lineTo(outer.right, outer.top);
    path.lineTo(outer.right, outer.bottom);
    path.lineTo(outer.left, outer.bottom);
    path.close();
    path.addRoundRect(rect, radius, radius);
    clipPath(path, FillRule::EvenOdd);
    drawShadow(rect, radius, radius, shadow);
    restore();
}

// ---- images ----

std::unique_ptr<tvg::Picture> ThorvgCanvas::imageCopy(const Image& image) const {
    auto copy = image.copyPicture();
    if (!copy)
        return nullptr;
    copy->size(std::trunc(image.width()), std::trunc(image.height()));
    return copy;
}

void ThorvgCanvas::drawImage(const Image& image, float x, float y, float width, float height, const Paint* paint,
                             float opacity) {
    if (!bound_ || !target_)
        return;
    const float w = std::trunc(image.width());
    const float h = std::trunc(image.height());
    if (w <= 0 || h <= 0)
        return;
    if (const std::optional<FrameBase> base = frameBaseFor(image, x, y, width, height, opacity)) {
        base_ = base;
        if (!layer_) {
            baseRectsOpen_ = true;
            ++paintCount_;
            return;
        }
        baseRecording_ = layer_;  // kept in the recording too, for its replays
    }
    auto copy = imageCopy(image);
    if (!copy)
        return;
    // The renderer keeps a bitmap's aspect ratio when resized, so the stretch goes into the transform.
    copy->transform(toTvgMatrix(matrix_ * Matrix::translation(x, y) * Matrix::scaling(width / w, height / h)));
    copy->opacity(colorByte(opacity * opacity_));
    if (blendMode_ != kSrcOver)
        copy->blend(toTvgBlendMethod(blendMode_));
    applyClip(*copy);
    pushPaint(std::move(copy));
}

void ThorvgCanvas::drawImageRect(const Image& image, const Rect& source, const Rect& destination, const Paint* paint,
                                 float opacity) {
    if (!bound_ || !target_)
        return;
    if (std::trunc(image.width()) <= 0 || std::trunc(image.height()) <= 0)
        return;
    if (source.width() <= 0 || source.height() <= 0)
        return;  // no scale can map an empty source
    const float sx = destination.width() / source.width();
    const float sy = destination.height() / source.height();
    auto copy = imageCopy(image);
    if (!copy)
        return;
    save();
    clipRect(destination);
    copy->transform(toTvgMatrix(
        matrix_ * Matrix::translation(destination.left - source.left * sx, destination.top - source.top * sy) *
        Matrix::scaling(sx, sy)));
    copy->opacity(colorByte((paint ? paint->opacity : 1.0f) * opacity * opacity_));
    if (paint && paint->blendMode != kSrcOver) {
        copy->blend(toTvgBlendMethod(paint->blendMode));
    } else if (blendMode_ != kSrcOver) {
        copy->blend(toTvgBlendMethod(blendMode_));
    }
    applyClip(*copy);
    ++paintCount_;
    pushIntoCurrent(std::move(copy));
    restore();
}

void ThorvgCanvas::drawImageNine(const Image& image, const Rect& center, const Rect& d, const Paint* paint) {
    if (!bound_)
        return;
    const float W = std::trunc(image.width());
    const float H = std::trunc(image.height());
    if (W <= 0 || H <= 0 || d.isEmpty())
        return;
    forEachNinePiece(W, H, center, d,
                     [&](const Rect& src, const Rect& dst) { drawImageRect(image, src, dst, paint, 1.0f); });
}

// ---- retained paint cache ----

void ThorvgCanvas::retain(const std::shared_ptr<void>& owner, tvg::Paint* paint, std::uint64_t bytes,
                          std::uint64_t cost, bool gpu) {
    if (!owner || !paint)
        return;
    retained_.remove_if([&](const RetainedEntry& e) {
        auto live = e.owner.lock();
        return live && live == owner;
    });
    RetainedEntry entry;
    entry.owner = owner;
    entry.holder = tvg::Scene::gen();
    entry.holder->push(std::unique_ptr<tvg::Paint>(paint));  // one more reference on a paint already pushed
    entry.paint = paint;
    entry.bytes = bytes;
    entry.cost = cost;
    entry.gpu = gpu;
    entry.usedInFrame = frameSerial_;
    retained_.push_back(std::move(entry));
    trimRetained();
}

tvg::Paint* ThorvgCanvas::findRetained(const std::shared_ptr<void>& owner, bool* inUse) {
    for (auto it = retained_.begin(); it != retained_.end(); ++it) {
        auto live = it->owner.lock();
        if (!live || live != owner)
            continue;
        retained_.splice(retained_.end(), retained_, it);
        if (inUse)
            *inUse = it->usedInFrame == frameSerial_;
        return it->paint;
    }
    return nullptr;
}

void ThorvgCanvas::markRetainedUsed(tvg::Paint* paint) {
    for (auto& e : retained_) {
        if (e.paint == paint)
            e.usedInFrame = frameSerial_;
    }
}

void ThorvgCanvas::trimRetained() {
    retained_.remove_if([](const RetainedEntry& e) { return e.owner.expired(); });
    std::uint64_t gpuBytes = 0, cpuBytes = 0, cost = 0;
    for (const auto& e : retained_) {
        (e.gpu ? gpuBytes : cpuBytes) += e.bytes;
        cost += e.cost;
    }
    while (!retained_.empty() && (retained_.size() > kRetainedMaxEntries || cpuBytes > renderCacheBudget / 6 ||
                                  gpuBytes > renderCacheBudget || cost > kRetainedMaxCost)) {
        const RetainedEntry& e = retained_.front();
        (e.gpu ? gpuBytes : cpuBytes) -= e.bytes;
        cost -= e.cost;
        retained_.pop_front();
    }
}

// ---- retained layers ----

void ThorvgCanvas::drawRetained(RetainedLayer& layer, std::uint64_t key, const std::function<void()>& painter,
                                bool allowGpuTexture) {
    if (!painter)
        return;
    if (!bound_ || !target_) {
        painter();
        return;
    }
    // On a GPU surface whose context is current, recordings replay as rasters of the target's size; a software
    // canvas has no GL serial and always replays the scene itself.
    const bool useTexture = allowGpuTexture && glSerial() != 0 && glContextCurrent() && recordingDepth_ == 0;
    const std::uint64_t textureBytes = std::uint64_t(width_) * std::uint64_t(height_) * 4;

    auto reusable = [&] {
        if (!layer.scene)
            return false;
        if (layer.glSerial != glSerial() || layer.key != key || layer.width != width_ || layer.height != height_ ||
            layer.opacity != opacity_ || layer.blendMode != blendMode_ || layer.clipActive != clip_.active ||
            layer.useTexture != useTexture || layer.matrix != matrix_) {
            return false;
        }
        return !clip_.active || (layer.clipRect == clip_.rect && layer.clipShape == clip_.shape);
    };

    auto freshCopy = [&]() -> std::unique_ptr<tvg::Paint> {
        if (useTexture)
            return std::unique_ptr<tvg::Paint>(rasterizeToTexture(*layer.scene, width_, height_));
        return std::unique_ptr<tvg::Paint>(layer.scene->duplicate());
    };

    if (reusable()) {
        tvg::Paint* cached = nullptr;
        bool inUse = false;
        if (recordingDepth_ == 0 && layer.token)
            cached = findRetained(layer.token, &inUse);
        tvg::Result result;
        bool fresh = false;
        tvg::Paint* pushed = nullptr;
        if (cached && !inUse) {
            // The push adds the target's reference next to the cache's. Pushing never fails between
            // beginFrame and finalizeFrame (the target is synchronised), so the cache's paint is never freed here.
            pushed = cached;
            result = pushPaint(std::unique_ptr<tvg::Paint>(cached));
            markRetainedUsed(cached);
        } else {
            auto copy = freshCopy();
            pushed = copy.get();
            fresh = true;
            result = pushPaint(std::move(copy));
        }
        if (result == tvg::Result::Success) {
            if (fresh && recordingDepth_ == 0 && layer.token) {
                retain(layer.token, pushed, useTexture ? textureBytes : 0, layer.recordedPaints, useTexture);
            }
            paintCount_ += layer.recordedPaints;
            return;
        }
        layer.reset();
    }

    // Record.
    layer.matrix = matrix_;
    layer.width = width_;
    layer.height = height_;
    layer.opacity = opacity_;
    layer.blendMode = blendMode_;
    layer.clipActive = clip_.active;
    layer.clipRect = clip_.rect;
    layer.useTexture = useTexture;
    layer.reset();
    layer.clipShape = clip_.shape;
    auto scene = std::shared_ptr<tvg::Scene>(tvg::Scene::gen());
    const std::uint64_t countBefore = paintCount_;
    const int depthBefore = static_cast<int>(saves_.size());
    tvg::Scene* const outerRecording = recordingScene_;
    recordingScene_ = !layer_ && recordingDepth_ == 0 ? scene.get() : nullptr;
    save();
    layer_ = scene.get();
    ++recordingDepth_;
    try {
        painter();
    } catch (...) {
        --recordingDepth_;
        recordingScene_ = outerRecording;
        if (baseRecording_ == scene.get()) {
            base_.reset();
            baseRecording_ = nullptr;
        }
        restoreToCount(depthBefore);
        runDeferredRaster();  // while the recording that holds some of its places is alive
        layer.reset();
        throw;
    }
    --recordingDepth_;
    recordingScene_ = outerRecording;
    restoreToCount(depthBefore);
    // The recording is copied below and replayed from copies later: the pictures it waits for go in now.
    runDeferredRaster();
    // A recording that drew the frame's base alone stands for it in this frame; one that drew more goes
    // to the renderer whole.
    bool baseAlone = false;
    if (baseRecording_ == scene.get()) {
        baseRecording_ = nullptr;
        baseAlone = scene->paints().size() == 1 && !layer_ && framePushes_ == base_->hidden;
        if (!baseAlone)
            base_.reset();
    }

    const std::uint64_t n = paintCount_ - countBefore;
    const bool keep = n <= layer.maxPaints;
    if (keep) {
        layer.scene = scene;
        layer.token = std::make_shared<char>(0);
        layer.recordedPaints = n;
        layer.key = key;
        layer.glSerial = glSerial();
    } else {
        layer.clipShape.reset();
    }
    if (baseAlone) {
        baseRectsOpen_ = true;
        return;
    }
    // The painter's paints were counted while recording; the copy pushed here is not counted again.
    std::unique_ptr<tvg::Paint> copy(useTexture ? rasterizeToTexture(*scene, width_, height_) : scene->duplicate());
    tvg::Paint* pushed = copy.get();
    if (pushIntoCurrent(std::move(copy)) == tvg::Result::Success && keep && recordingDepth_ == 0) {
        retain(layer.token, pushed, useTexture ? textureBytes : 0, n, useTexture);
    }
}

}  // namespace lumo
