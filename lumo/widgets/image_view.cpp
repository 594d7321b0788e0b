#include "lumo/widgets/image_view.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/platform/image.h"

namespace lumo {

namespace {

bool isPositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

float alignmentFactor(float a) {
    if (!std::isfinite(a))
        return 0.5f;
    return (std::clamp(a, -1.0f, 1.0f) + 1.0f) / 2.0f;
}

bool isMarkup(const std::string& source) {
    return source.find("<svg") != std::string::npos || source.find("<?xml") != std::string::npos;
}

}  // namespace

ImagePlacement placeImage(float iw, float ih, float bw, float bh, int fit, float alignX, float alignY) {
    if (!isPositive(iw) || !isPositive(ih) || !isPositive(bw) || !isPositive(bh))
        return {};
    const float sx = bw / iw;
    const float sy = bh / ih;
    float h = 1.0f;
    float v = 1.0f;
    switch (fit) {
        case kFitFill:
            h = sx;
            v = sy;
            break;
        case kFitContain:
            h = v = std::min(sx, sy);
            break;
        case kFitCover:
            h = v = std::max(sx, sy);
            break;
        case kFitWidth:
            h = v = sx;
            break;
        case kFitHeight:
            h = v = sy;
            break;
        case kFitScaleDown:
            h = v = std::min({1.0f, sx, sy});
            break;
        default:
            break;
    }
    const float srcW = std::min(bw / h, iw);
    const float srcH = std::min(bh / v, ih);
    const float dstW = srcW * h;
    const float dstH = srcH * v;
    const float fx = alignmentFactor(alignX);
    const float fy = alignmentFactor(alignY);
    const float sl = (iw - srcW) * fx;
    const float st = (ih - srcH) * fy;
    const float dl = (bw - dstW) * fx;
    const float dt = (bh - dstH) * fy;
    return {{sl, st, sl + srcW, st + srcH}, {dl, dt, dl + dstW, dt + dstH}};
}

ImageView::ImageView(const std::string& source) {
    setDebugName("ImageView");
    editSemanticsRecord().role = kSemanticImage;
    layoutBox().setMeasureFunc(widgetMeasureFunc);
    layoutBox().setFlexShrink(0.0f);
    if (source.empty())
        return;
    if (isMarkup(source)) {
        setImage(Image::fromData(source.data(), source.size()));
    } else {
        setImage(Image::load(source));
    }
}

ImageView::~ImageView() = default;

std::shared_ptr<ImageView> ImageView::create(const std::string& source) {
    return std::make_shared<ImageView>(source);
}

void ImageView::setImage(std::shared_ptr<Image> picture) {
    image = picture && !picture->empty() ? std::move(picture) : nullptr;
    status = image ? kImageLoaded : kImageFailed;
    errorText = image ? std::string() : std::string("Unable to decode image");
    showStatusChild();
    markNeedsLayout();
}

void ImageView::showStatusChild() {
    // A Yoga node with children must not have a measure function.
    layoutBox().setMeasureFunc(nullptr);
    setChild(status == kImageFailed ? errorWidget : nullptr);
    if (!child())
        layoutBox().setMeasureFunc(widgetMeasureFunc);
}

ImageView* ImageView::setFit(int value) {
    fit = value;
    markNeedsLayout();
    return this;
}

ImageView* ImageView::setAlignment(float x, float y) {
    alignmentX = x;
    alignmentY = y;
    markNeedsLayout();
    return this;
}

ImageView* ImageView::setErrorWidget(std::shared_ptr<Widget> widget) {
    errorWidget = std::move(widget);
    showStatusChild();
    markNeedsLayout();
    return this;
}

Size ImageView::intrinsicSize(float maxWidth, float maxHeight) {
    if (image)
        return {image->width(), image->height()};
    if (child())
        return child()->intrinsicSize(maxWidth, maxHeight);
    return {0.0f, 0.0f};
}

void ImageView::onPaint(Canvas* canvas) {
    if (!canvas || !image)
        return;
    const ImagePlacement p =
        placeImage(image->width(), image->height(), frame().width, frame().height, fit, alignmentX, alignmentY);
    if (p.destination.isEmpty())
        return;
    canvas->drawImageRect(*image, p.source, p.destination, nullptr, 1.0f);
}

}  // namespace lumo
