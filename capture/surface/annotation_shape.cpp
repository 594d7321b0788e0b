#include "capture/surface/annotation_shape.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/core/paint.h"
#include "lumo/core/path.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/image.h"

namespace quorv {

namespace {

// Half the opening of the arrow head (30 degrees).
constexpr float kArrowHalfAngle = 0.5236f;
// Paragraph limits of text shapes: no practical bound, start alignment, no line limit or ellipsis.
constexpr float kTextBoxLimit = 100000.0f;
constexpr float kTextLineHeight = 1.2f;

lumo::Paint StrokePaint(const AnnotationShape& shape) {
    lumo::Paint paint;
    paint.color = shape.color;
    paint.style = lumo::Paint::kStroke;
    paint.strokeWidth = shape.strokeWidth;
    paint.strokeCap = 1;
    return paint;
}

lumo::Paint FillPaint(const AnnotationShape& shape) {
    lumo::Paint paint;
    paint.color = shape.color;
    paint.style = lumo::Paint::kFill;
    return paint;
}

void PaintArrow(lumo::Canvas& canvas, const AnnotationShape& shape, lumo::Point first, lumo::Point last) {
    canvas.drawLine(first.x, first.y, last.x, last.y, StrokePaint(shape));
    const float angle = std::atan2(last.y - first.y, last.x - first.x);
    const float length = 2.0f * shape.strokeWidth + 10.0f;
    lumo::Path head;
    head.moveTo(last.x, last.y);
    head.lineTo(last.x - length * std::cos(angle - kArrowHalfAngle),
                last.y - length * std::sin(angle - kArrowHalfAngle));
    head.lineTo(last.x - length * std::cos(angle + kArrowHalfAngle),
                last.y - length * std::sin(angle + kArrowHalfAngle));
    head.close();
    canvas.drawPath(head, FillPaint(shape));
}

void PaintBrush(lumo::Canvas& canvas, const AnnotationShape& shape) {
    const std::vector<lumo::Point>& points = shape.points;
    if (points.size() == 1) {
        canvas.drawCircle(points[0].x, points[0].y, shape.strokeWidth / 2.0f, FillPaint(shape));
        return;
    }
    lumo::Path path;
    path.moveTo(points[0].x, points[0].y);
    for (const lumo::Point& p : points)
        path.lineTo(p.x, p.y);
    lumo::Paint paint = StrokePaint(shape);
    paint.strokeJoin = 1;
    canvas.drawPath(path, paint);
}

void PaintMosaic(lumo::Canvas& canvas, const AnnotationShape& shape, const lumo::Image* layer) {
    if (layer == nullptr || layer->empty())
        return;
    const float w = shape.strokeWidth;
    const float radius = 3.0f * w;
    const float step = std::max(1.5f * w, 1.0f);
    lumo::Path path;
    const std::vector<lumo::Point>& points = shape.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const lumo::Point previous = points[i == 0 ? 0 : i - 1];
        const lumo::Point point = points[i];
        const float distance = std::hypot(point.x - previous.x, point.y - previous.y);
        const int n = std::max(static_cast<int>(std::ceil(distance / step)), 1);
        for (int j = 0; j <= n; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(n);
            path.addCircle(previous.x + (point.x - previous.x) * t, previous.y + (point.y - previous.y) * t, radius);
        }
    }
    canvas.save();
    canvas.clipPath(path, lumo::FillRule::NonZero);
    canvas.drawImage(*layer, 0.0f, 0.0f, layer->width(), layer->height(), nullptr, 1.0f);
    canvas.restore();
}

}  // namespace

lumo::Rect RectFromPoints(lumo::Point p, lumo::Point q) {
    const float left = std::min(p.x, q.x);
    const float top = std::min(p.y, q.y);
    return {left, top, left + std::fabs(q.x - p.x), top + std::fabs(q.y - p.y)};
}

void PaintAnnotationShape(lumo::Canvas& canvas, const AnnotationShape& shape, const lumo::Image* mosaicLayer) {
    if (shape.points.empty())
        return;
    const lumo::Point first = shape.points.front();
    const lumo::Point last = shape.points.back();
    const lumo::Rect box = RectFromPoints(first, last);
    switch (shape.kind) {
        case ImageTool::Rectangle:
            canvas.drawRect(box, StrokePaint(shape));
            break;
        case ImageTool::Ellipse:
            canvas.drawOval(box, StrokePaint(shape));
            break;
        case ImageTool::Arrow:
            PaintArrow(canvas, shape, first, last);
            break;
        case ImageTool::Line:
            canvas.drawLine(first.x, first.y, last.x, last.y, StrokePaint(shape));
            break;
        case ImageTool::Brush:
            PaintBrush(canvas, shape);
            break;
        case ImageTool::Text: {
            const lumo::Font font(kAnnotationTextFont, AnnotationTextSize(shape.strokeWidth));
            canvas.drawParagraph(shape.text, first.x, first.y, font, FillPaint(shape), kTextBoxLimit, kTextBoxLimit, 0,
                                 0, 0, kTextLineHeight);
            break;
        }
        case ImageTool::MosaicPixel:
        case ImageTool::MosaicBlur:
            PaintMosaic(canvas, shape, mosaicLayer);
            break;
        case ImageTool::None:
            break;
    }
}

}  // namespace quorv
