#include "lumo/core/recording_canvas.h"

namespace lumo::test {

CanvasOp& RecordingCanvas::record(const std::string& name) {
    CanvasOp op;
    op.name = name;
    op.matrix = matrix;
    op.depth = saveDepth;
    ops.push_back(op);
    return ops.back();
}

void RecordingCanvas::beginFrame(int, int, float scale) {
    ++frames;
    matrix = scale != 1.0f ? Matrix::scaling(scale, scale) : Matrix{};
    stack_.clear();
    saveDepth = 0;
    record("beginFrame");
}

bool RecordingCanvas::finalizeFrame(bool clear) {
    record("finalizeFrame").clear = clear;
    return true;
}

void RecordingCanvas::clear(const Color& color) {
    record("clear").paint.color = color;
}

void RecordingCanvas::save() {
    stack_.push_back({matrix, false});
    ++saveDepth;
    record("save");
}

void RecordingCanvas::restore() {
    if (stack_.empty())
        return;
    matrix = stack_.back().matrix;
    stack_.pop_back();
    --saveDepth;
    record("restore");
}

void RecordingCanvas::restoreToCount(int count) {
    while (static_cast<int>(stack_.size()) > std::max(count, 0))
        restore();
}

void RecordingCanvas::saveLayer(const Rect*, const Paint* paint) {
    stack_.push_back({matrix, true});
    ++saveDepth;
    record("saveLayer").alpha = paint ? paint->opacity : 1.0f;
}

void RecordingCanvas::saveLayerAlpha(const Rect*, float alpha) {
    stack_.push_back({matrix, true});
    ++saveDepth;
    record("saveLayerAlpha").alpha = alpha;
}

void RecordingCanvas::saveClipLayer() {
    stack_.push_back({matrix, true});
    ++saveDepth;
    record("saveClipLayer");
}

void RecordingCanvas::translate(float dx, float dy) {
    matrix = matrix * Matrix::translation(dx, dy);
    record("translate");
}

void RecordingCanvas::scale(float sx, float sy) {
    matrix = matrix * Matrix::scaling(sx, sy);
    record("scale");
}

void RecordingCanvas::concat(const Matrix& m) {
    matrix = matrix * m;
    record("concat");
}

void RecordingCanvas::clipRect(const Rect& rect) {
    record("clipRect").rect = rect;
}

void RecordingCanvas::clipRoundRect(const Rect& rect, float rx, float ry) {
    CanvasOp& op = record("clipRoundRect");
    op.rect = rect;
    op.rx = rx;
    op.ry = ry;
}

void RecordingCanvas::clipPath(const Path& path, FillRule) {
    record("clipPath").path = path;
}

void RecordingCanvas::drawLine(float x1, float y1, float x2, float y2, const Paint& paint) {
    CanvasOp& op = record("drawLine");
    op.rect = {x1, y1, x2, y2};
    op.paint = paint;
}

void RecordingCanvas::drawRect(const Rect& rect, const Paint& paint) {
    CanvasOp& op = record("drawRect");
    op.rect = rect;
    op.paint = paint;
}

void RecordingCanvas::drawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint) {
    CanvasOp& op = record("drawRoundRect");
    op.rect = rect;
    op.rx = rx;
    op.ry = ry;
    op.paint = paint;
}

void RecordingCanvas::drawOval(const Rect& rect, const Paint& paint) {
    CanvasOp& op = record("drawOval");
    op.rect = rect;
    op.paint = paint;
}

void RecordingCanvas::drawCircle(float cx, float cy, float radius, const Paint& paint) {
    CanvasOp& op = record("drawCircle");
    op.rect = {cx - radius, cy - radius, cx + radius, cy + radius};
    op.paint = paint;
}

void RecordingCanvas::drawPath(const Path& path, const Paint& paint) {
    CanvasOp& op = record("drawPath");
    op.path = path;
    op.paint = paint;
}

void RecordingCanvas::drawShadow(const Rect& rect, float rx, float ry, const Shadow& shadow) {
    CanvasOp& op = record("drawShadow");
    op.rect = rect;
    op.rx = rx;
    op.ry = ry;
    op.shadow = shadow;
}

void RecordingCanvas::drawOuterShadow(const Rect& rect, float radius, const Shadow& shadow) {
    CanvasOp& op = record("drawOuterShadow");
    op.rect = rect;
    op.rx = radius;
    op.ry = radius;
    op.shadow = shadow;
}

void RecordingCanvas::drawImage(const Image&, float x, float y, float w, float h, const Paint*, float) {
    record("drawImage").rect = {x, y, x + w, y + h};
}

void RecordingCanvas::drawImageRect(const Image&, const Rect&, const Rect& dst, const Paint*, float) {
    record("drawImageRect").rect = dst;
}

void RecordingCanvas::drawImageNine(const Image&, const Rect&, const Rect& dst, const Paint*) {
    record("drawImageNine").rect = dst;
}

std::vector<std::string> RecordingCanvas::names() const {
    std::vector<std::string> out;
    for (const auto& op : ops)
        out.push_back(op.name);
    return out;
}

std::vector<CanvasOp> RecordingCanvas::opsNamed(const std::string& name) const {
    std::vector<CanvasOp> out;
    for (const auto& op : ops) {
        if (op.name == name)
            out.push_back(op);
    }
    return out;
}

std::vector<CanvasOp> RecordingCanvas::draws() const {
    std::vector<CanvasOp> out;
    for (const auto& op : ops) {
        if (op.name.rfind("draw", 0) == 0)
            out.push_back(op);
    }
    return out;
}

void RecordingCanvas::reset() {
    ops.clear();
    matrix = Matrix{};
    stack_.clear();
    saveDepth = 0;
}

}  // namespace lumo::test
