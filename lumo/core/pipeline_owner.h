#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "lumo/core/build_owner.h"
#include "lumo/core/element.h"
#include "lumo/core/render_object.h"

namespace lumo {

// What the frame renderer records about a frame; compared across frames.
struct FrameParams {
    uint64_t surfaceId = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    float logicalWidth = 0.0f;
    float logicalHeight = 0.0f;
    float scale = 1.0f;
    Color background{0, 0, 0, 0};
    bool valid = false;

    friend bool operator==(const FrameParams&, const FrameParams&) = default;
};

// A layer's record in a frame: the widget's paint version and its window bounds.
struct LayerRecord {
    uint64_t paintVersion = 0;
    std::optional<Rect> bounds;
};

// Turns a window's root widget into the element and render-object trees and runs the layout passes of a
// frame. Used only under the window's frame mutex.
class PipelineOwner {
public:
    static constexpr int kMaxPasses = 8;

    PipelineOwner();
    ~PipelineOwner();

    void setRoot(std::shared_ptr<Widget> root);
    // The build-owner flush, then up to eight passes of element update, render-object update, layout and
    // afterLayout. Returns the number of passes run.
    int beginFrame(float width, float height);
    void commitFrame();

    Widget* rootWidget() const { return rootElement ? rootElement->widget.get() : nullptr; }

    std::shared_ptr<BuildOwner> buildOwner;
    std::unique_ptr<Element> rootElement;
    std::unique_ptr<RenderObject> renderObjectRoot;
    std::unordered_map<uint64_t, LayerRecord> currentLayers;
    std::unordered_map<uint64_t, LayerRecord> previousLayers;
    uint64_t previousFrameKey = 0;
    uint64_t currentFrameKey = 0;
    FrameParams previousFrameParams;
    FrameParams currentFrameParams;
    bool hasPreviousFrame = false;

private:
    void updateRenderObjects();
};

// Runs afterLayout on the subtree, children before parents.
void visitAfterLayout(Widget* w);

}  // namespace lumo
