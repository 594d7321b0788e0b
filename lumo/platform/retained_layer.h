#pragma once
// A recording of a painter callback that later frames replay while nothing that shaped it changed
// (key, target size, matrix, opacity, blend mode, clip). Used through Canvas::drawRetained.

#include <cstdint>
#include <memory>

#include "lumo/core/geometry.h"

namespace tvg {
class Scene;
class Shape;
}  // namespace tvg

namespace lumo {

namespace detail {
class RuntimeLease;
}

class RetainedLayer {
public:
    // A recording that pushes more than maxPaints paints is drawn but not kept.
    explicit RetainedLayer(std::uint64_t maxPaints);
    ~RetainedLayer();
    RetainedLayer(const RetainedLayer&) = delete;
    RetainedLayer& operator=(const RetainedLayer&) = delete;

    // Forgets the recording; the next drawRetained records again.
    void reset();

    bool hasRecording() const { return scene != nullptr; }
    std::uint64_t recordedPaintCount() const { return recordedPaints; }

private:
    friend class ThorvgCanvas;

    std::shared_ptr<detail::RuntimeLease> lease;
    std::shared_ptr<char> token;  // identity of the current recording in the retained paint cache
    std::shared_ptr<tvg::Scene> scene;
    std::uint64_t maxPaints = 0;
    std::uint64_t recordedPaints = 0;
    std::uint64_t key = 0;
    std::uint64_t glSerial = 0;
    Matrix matrix;
    int width = 0;
    int height = 0;
    float opacity = 1.0f;
    int blendMode = 3;
    bool clipActive = false;
    bool useTexture = false;
    Rect clipRect;
    std::shared_ptr<tvg::Shape> clipShape;
};

}  // namespace lumo
