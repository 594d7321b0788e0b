#pragma once

#include <string>
#include <vector>

#include <algorithm>

#include "lumo/core/canvas.h"

namespace lumo::test {

// One recorded canvas call with the arguments the tests look at and the matrix in force when it was made.
struct CanvasOp {
    std::string name;
    Rect rect;
    float rx = 0.0f;
    float ry = 0.0f;
    float alpha = 0.0f;
    Paint paint;
    Shadow shadow;
    Path path;
    Matrix matrix;
    int depth = 0;       // save depth when the call was made
    bool clear = false;  // finalizeFrame: the pixels outside this frame's paints are not kept
};

// A canvas that records calls instead of drawing. It keeps the matrix stack so that recorded calls carry
// the transform they were made under.
class RecordingCanvas : public Canvas {
public:
    void beginFrame(int width, int height, float scale) override;
    bool finalizeFrame(bool clear) override;
    void clear(const Color& color) override;
    void save() override;
    void restore() override;
    void restoreToCount(int count) override;
    void saveLayer(const Rect* bounds, const Paint* paint) override;
    void saveLayerAlpha(const Rect* bounds, float alpha) override;
    void saveClipLayer() override;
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
    void drawImage(const Image&, float, float, float, float, const Paint*, float) override;
    void drawImageRect(const Image&, const Rect&, const Rect&, const Paint*, float) override;
    void drawImageNine(const Image&, const Rect&, const Rect&, const Paint*) override;

    // Names of the recorded calls, in order.
    std::vector<std::string> names() const;
    // Recorded calls with the given name.
    std::vector<CanvasOp> opsNamed(const std::string& name) const;
    // Draw calls only (names starting with "draw").
    std::vector<CanvasOp> draws() const;
    void reset();

    std::vector<CanvasOp> ops;
    Matrix matrix;
    int saveDepth = 0;
    int frames = 0;

private:
    struct Saved {
        Matrix matrix;
        bool layer = false;
    };
    CanvasOp& record(const std::string& name);
    std::vector<Saved> stack_;
};

}  // namespace lumo::test
