#pragma once
// The owner of a vector-renderer software canvas. Only lumo/platform includes this header.

#include <memory>

namespace tvg {
class SwCanvas;
}

namespace lumo {

// Frees a software canvas while no other thread starts or stops the renderer or makes or frees a canvas.
struct SoftwareCanvasDeleter {
    void operator()(tvg::SwCanvas* canvas) const;
};
using SoftwareCanvas = std::unique_ptr<tvg::SwCanvas, SoftwareCanvasDeleter>;

}  // namespace lumo
