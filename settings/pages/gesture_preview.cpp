#include "settings/pages/gesture_preview.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

constexpr float kPreviewFill = 0.65f;
// Points closer than this to the end do not give the arrow its direction.
constexpr float kPreviewSamePoint = 0.001f;
// 30 degrees: the half angle of the arrow head.
constexpr float kPreviewHeadAngle = 0.5236f;

lumo::Paint PreviewStroke(lumo::Color color, float width) {
    lumo::Paint paint;
    paint.style = lumo::Paint::kStroke;
    paint.color = color;
    paint.strokeWidth = width;
    return paint;
}

lumo::Paint PreviewFill(lumo::Color color) {
    lumo::Paint paint;
    paint.style = lumo::Paint::kFill;
    paint.color = color;
    return paint;
}

}  // namespace

std::vector<GesturePoint> ParseGesturePath(const std::string& text, bool finiteOnly) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<GesturePoint> points;
    float x = 0.0f;
    float y = 0.0f;
    while (in >> x >> y) {
        if (finiteOnly && !(std::isfinite(x) && std::isfinite(y)))
            continue;
        points.push_back({x, y});
    }
    return points;
}

GesturePreview::GesturePreview(std::string pathText, lumo::Color color) : color(color) {
    setDebugName("GesturePreview");
    SetPath(std::move(pathText));
}

GesturePreview::~GesturePreview() = default;

void GesturePreview::SetPath(std::string text) {
    points = ParseGesturePath(text, true);
    markNeedsLayout();
}

void GesturePreview::onPaint(lumo::Canvas* canvas) {
    Container::onPaint(canvas);
    const std::size_t n = points.size();
    if (n < 2)
        return;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float side = std::min(frame().width, frame().height);
    const float scale = side * kPreviewFill / std::max({1.0f, maxX - minX, maxY - minY});
    const float cx = (minX + maxX) / 2;
    const float cy = (minY + maxY) / 2;
    const auto map = [&](const GesturePoint& p) {
        return lumo::Point{(p.x - cx) * scale + frame().width / 2, (p.y - cy) * scale + frame().height / 2};
    };

    // k: one past the last point that differs from the end; the arrow points along (k - 1) -> end.
    const GesturePoint& last = points[n - 1];
    std::size_t k = 0;
    for (std::size_t i = n - 1; i >= 1; --i) {
        if (std::hypot(points[i - 1].x - last.x, points[i - 1].y - last.y) >= kPreviewSamePoint) {
            k = i;
            break;
        }
    }
    if (k == 0)
        return;

    const lumo::Point start = map(points[0]);
    const lumo::Point end = map(last);
    const lumo::Point prev = map(points[k - 1]);
    const float angle = std::atan2(end.y - prev.y, end.x - prev.x);
    const float strokeWidth = std::max(side * 0.03f, 1.2f);
    const float arrowLength = std::max(side * 0.1f, 5.5f);
    const lumo::Paint stroke = PreviewStroke(color, strokeWidth);

    // The shaft ends under the arrow head: walk back from the end by the head's depth.
    float backOff = arrowLength * 0.866f;
    lumo::Point at = end;
    for (std::size_t j = k; j > 0; --j) {
        const lumo::Point before = map(points[j - 1]);
        const float d = std::hypot(before.x - at.x, before.y - at.y);
        if (d > backOff) {
            const lumo::Point cut{at.x + (before.x - at.x) * backOff / d, at.y + (before.y - at.y) * backOff / d};
            for (std::size_t s = 0; s + 1 < j; ++s) {
                const lumo::Point a = map(points[s]);
                const lumo::Point b = map(points[s + 1]);
                canvas->drawLine(a.x, a.y, b.x, b.y, stroke);
            }
            canvas->drawLine(before.x, before.y, cut.x, cut.y, stroke);
            break;
        }
        backOff -= d;
        at = before;
    }

    canvas->drawCircle(start.x, start.y, std::max(side * 0.033f, 1.8f), PreviewFill(color));
    lumo::Path head;
    head.moveTo(end.x, end.y);
    head.lineTo(end.x - arrowLength * std::cos(angle - kPreviewHeadAngle),
                end.y - arrowLength * std::sin(angle - kPreviewHeadAngle));
    head.lineTo(end.x - arrowLength * std::cos(angle + kPreviewHeadAngle),
                end.y - arrowLength * std::sin(angle + kPreviewHeadAngle));
    head.close();
    canvas->drawPath(head, PreviewFill(color));
}

GestureCanvas::GestureCanvas(std::shared_ptr<Draft> draft, std::string path, lumo::Color stroke, lumo::Color background,
                             PostFunction post)
    : draft(std::move(draft)), path(std::move(path)), strokeColor(stroke), post(std::move(post)) {
    setDebugName("GestureCanvas");
    setHeight(240);
    setBackgroundColor(background);
    setBorder(1, {stroke.r, stroke.g, stroke.b, stroke.a * 0.2f});
    setCornerRadius(8);
    setFocusable(true);
}

GestureCanvas::~GestureCanvas() = default;

void GestureCanvas::AppendSample(float globalX, float globalY) {
    const int n = sampleCount++;
    if (n >= kMaxSamples)
        return;
    nlohmann::json* value = nullptr;
    try {
        value = &draft->config.at(nlohmann::json::json_pointer(path));
    } catch (const nlohmann::json::exception&) {
        value = nullptr;
    }
    // The press wrote a text here; anything else (a rebuild from another draft) ends the stroke.
    if (!value || !value->is_string()) {
        drawing = false;
        return;
    }
    const lumo::Point local = globalToLocal({globalX, globalY});
    const auto unit = [](float offset, float extent) {
        const float v = (offset - kMargin) * 100.0f / std::max(extent - 2 * kMargin, 1.0f);
        return static_cast<int>(std::clamp(v, 0.0f, 100.0f));
    };
    auto& text = value->get_ref<std::string&>();
    if (!text.empty())
        text += ' ';
    text += std::to_string(unit(local.x, frame().width)) + "," + std::to_string(unit(local.y, frame().height));
    markNeedsLayout();
}

void GestureCanvas::EndStroke() {
    drawing = false;
    if (post)
        post(ChangedAt(*draft, {path}));
}

void GestureCanvas::onEvent(lumo::Event& e) {
    const bool pointer =
        e.type == lumo::kEventMouseDown || e.type == lumo::kEventMouseUp || e.type == lumo::kEventMouseMove;
    if (e.type == lumo::kEventMouseDown) {
        if (static_cast<lumo::MouseEvent&>(e).button != lumo::kButtonPrimary)
            return;
        drawing = true;
        sampleCount = 0;
        WriteAt(draft->config, path, "");
        draft->texts.erase(path);
    }
    if (drawing && pointer) {
        const auto& m = static_cast<lumo::MouseEvent&>(e);
        AppendSample(m.x, m.y);
        if (e.type == lumo::kEventMouseUp)
            EndStroke();
        lumo::consumeEvent(e);
        return;
    }
    // A release that never arrives (capture taken by another window, pointer gone) still ends the stroke.
    if (drawing && (e.type == lumo::kEventCancel || e.type == lumo::kEventMouseLeave))
        EndStroke();
    Container::onEvent(e);
}

void GestureCanvas::onPaint(lumo::Canvas* canvas) {
    Container::onPaint(canvas);
    const nlohmann::json* value = FindAt(draft->config, path);
    if (!value || !value->is_string())
        return;
    const std::vector<GesturePoint> stroke = ParseGesturePath(value->get<std::string>(), false);
    const lumo::Paint paint = PreviewStroke(strokeColor, 3);
    const float innerW = frame().width - 2 * kMargin;
    const float innerH = frame().height - 2 * kMargin;
    for (std::size_t i = 1; i < stroke.size(); ++i) {
        canvas->drawLine(kMargin + innerW * stroke[i - 1].x / 100, kMargin + innerH * stroke[i - 1].y / 100,
                         kMargin + innerW * stroke[i].x / 100, kMargin + innerH * stroke[i].y / 100, paint);
    }
}

std::shared_ptr<GestureCanvas> MakeGestureCanvas(const Page& page, std::string path) {
    return std::make_shared<GestureCanvas>(page.draft, std::move(path), page.textColor, page.surfaceColor, page.post);
}

}  // namespace quorv::settings
