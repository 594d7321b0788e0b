#include <algorithm>
#include <variant>

#include "lumo/core/canvas.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"

namespace lumo {

namespace {

constexpr float kOpacityLayerThreshold = 0.99f;
constexpr float kFocusRingWidth = 3.0f;

// Fills the widget's box shape: the inscribed circle, a rounded box or a plain box.
void fillBoxShape(Canvas* canvas, Shape shape, float w, float h, float radius, const Paint& paint) {
    const Rect box{0, 0, w, h};
    if (shape == kShapeCircle) {
        const float s = std::min(w, h);
        const float x = (w - s) / 2.0f;
        const float y = (h - s) / 2.0f;
        canvas->drawOval({x, y, x + s, y + s}, paint);
    } else if (radius > 0.0f) {
        canvas->drawRoundRect(box, radius, radius, paint);
    } else {
        canvas->drawRect(box, paint);
    }
}

}  // namespace

ClipShape Widget::clipShape() const {
    if (boxStyle_.decoration.shape == kShapeCircle) {
        const float s = std::min(frame().width, frame().height);
        const float x = (frame().width - s) / 2.0f;
        const float y = (frame().height - s) / 2.0f;
        return {{x, y, x + s, y + s}, s / 2.0f};
    }
    return {{0, 0, frame().width, frame().height}, effectiveRadius()};
}

Color Widget::focusRingColor() const {
    const Color primary = ColorSpec::fromRole(kRolePrimary).resolve(theme());
    return {primary.r, primary.g, primary.b, 0.5f};
}

void Widget::paint(Canvas* canvas) {
    if (!visible_ || boxStyle_.opacity <= 0.0f)
        return;
    const bool layered = boxStyle_.opacity < kOpacityLayerThreshold;
    canvas->save();
    canvas->concat(localTransform());
    if (layered)
        canvas->saveLayerAlpha(nullptr, boxStyle_.opacity);
    paintDecoration(canvas);
    canvas->save();
    if (boxStyle_.clipsContent) {
        clipToShape(canvas);
        canvas->saveClipLayer();
    }
    onPaint(canvas);
    if (child())
        child()->paint(canvas);
    if (boxStyle_.clipsContent)
        canvas->restore();
    canvas->restore();
    paintFocusRing(canvas);
    if (layered)
        canvas->restore();
    canvas->restore();
}

void Widget::paintDecoration(Canvas* canvas) {
    const float w = frame().width;
    const float h = frame().height;
    const float radius = effectiveRadius();
    const Rect box{0, 0, w, h};
    const Shape shape = boxStyle_.decoration.shape;

    for (const BoxShadow& s : boxStyle_.decoration.shadows) {
        if (s.color.a <= 0.0f)
            continue;
        const Shadow shadow{s.offsetX, s.offsetY, s.blur, s.spread, s.color};
        if (shape == kShapeBox) {
            canvas->drawOuterShadow(box, radius, shadow);
        } else {
            canvas->drawShadow(box, radius, radius, shadow);
        }
    }

    // Square-cornered boxes are drawn without anti-aliasing so their edges land on whole pixels.
    const bool crisp = shape == kShapeBox && radius <= 0.0f;
    Paint fill;
    if (crisp)
        fill.antiAlias = false;
    const Color background = boxStyle_.backgroundRole ? ColorSpec::fromRole(*boxStyle_.backgroundRole).resolve(theme())
                                                      : boxStyle_.decoration.background;
    if (background.a > 0.0f) {
        fill.color = background;
        fillBoxShape(canvas, shape, w, h, radius, fill);
    }

    if (const auto* linear = std::get_if<LinearGradient>(&boxStyle_.decoration.gradient)) {
        LinearGradient g = *linear;
        g.startX = linear->startX * w;
        g.startY = linear->startY * h;
        g.endX = linear->endX * w;
        g.endY = linear->endY * h;
        fill.setLinearGradient(g);
        fillBoxShape(canvas, shape, w, h, radius, fill);
    } else if (const auto* radial = std::get_if<RadialGradient>(&boxStyle_.decoration.gradient)) {
        RadialGradient g = *radial;
        g.centerX = radial->centerX * w;
        g.centerY = radial->centerY * h;
        g.radius = radial->radius * std::min(w, h);
        fill.setRadialGradient(g);
        fillBoxShape(canvas, shape, w, h, radius, fill);
    }

    const Color borderColor = boxStyle_.borderColorRole
                                  ? ColorSpec::fromRole(*boxStyle_.borderColorRole).resolve(theme())
                                  : boxStyle_.decoration.borderColor;
    const float b = boxStyle_.decoration.borderWidth;
    if (b <= 0.0f || borderColor.a <= 0.0f)
        return;
    Paint stroke;
    stroke.style = Paint::kStroke;
    stroke.color = borderColor;
    stroke.strokeWidth = b;
    if (crisp)
        stroke.antiAlias = false;
    if (shape == kShapeCircle) {
        const float r = std::min(w, h) / 2.0f - b / 2.0f;
        canvas->drawOval({w / 2.0f - r, h / 2.0f - r, w / 2.0f + r, h / 2.0f + r}, stroke);
    } else {
        const Rect inner{b / 2.0f, b / 2.0f, w - b / 2.0f, h - b / 2.0f};
        if (radius > 0.0f) {
            canvas->drawRoundRect(inner, radius, radius, stroke);
        } else {
            canvas->drawRect(inner, stroke);
        }
    }
}

void Widget::clipToShape(Canvas* canvas) {
    const Rect box{0, 0, frame().width, frame().height};
    if (boxStyle_.decoration.shape == kShapeCircle) {
        Path path;
        path.addCircle(frame().width / 2.0f, frame().height / 2.0f, std::min(frame().width, frame().height) / 2.0f);
        canvas->clipPath(path, FillRule::NonZero);
    } else if (const float radius = effectiveRadius(); radius > 0.0f) {
        canvas->clipRoundRect(box, radius, radius);
    } else {
        canvas->clipRect(box);
    }
}

void Widget::paintFocusRing(Canvas* canvas) {
    if (!enabled_ || !showsFocusRing())
        return;
    const ClipShape shape = clipShape();
    const Rect& r = shape.rect;
    if (r.width() <= 0.0f || r.height() <= 0.0f)
        return;
    const float q = std::clamp(shape.radius, 0.0f, std::min(r.width(), r.height()) / 2.0f);
    Paint ring;
    ring.style = Paint::kStroke;
    ring.color = focusRingColor();
    ring.strokeWidth = kFocusRingWidth;
    const float grow = kFocusRingWidth / 2.0f;
    canvas->drawRoundRect(r.inflated(grow), q + grow, q + grow, ring);
}

std::optional<Rect> Widget::paintBounds() const {
    if (!paintsInParentLayer())
        return std::nullopt;
    if (frame().width <= 0.0f || frame().height <= 0.0f)
        return Rect{0, 0, 0, 0};
    Rect bounds{-2, -2, frame().width + 2, frame().height + 2};
    if (interaction().focusable)
        bounds = bounds.united(clipShape().rect.inflated(4));
    for (const BoxShadow& s : boxStyle_.decoration.shadows) {
        if (s.color.a <= 0.0f)
            continue;
        const float e = std::max(s.blur, 0.0f) * 1.5f + std::max(s.spread, 0.0f) + 2.0f;
        bounds = bounds.united(
            {s.offsetX - e, s.offsetY - e, frame().width + s.offsetX + e, frame().height + s.offsetY + e});
    }
    return bounds;
}

}  // namespace lumo
