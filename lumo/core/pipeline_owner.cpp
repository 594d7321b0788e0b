#include "lumo/core/pipeline_owner.h"

#include <memory>
#include <vector>

#include "lumo/core/widget.h"

namespace lumo {

PipelineOwner::PipelineOwner() : buildOwner(std::make_shared<BuildOwner>()) {}

PipelineOwner::~PipelineOwner() {
    renderObjectRoot.reset();
    rootElement.reset();
}

void PipelineOwner::updateRenderObjects() {
    Widget* w = rootWidget();
    if (!w) {
        renderObjectRoot.reset();
        return;
    }
    if (!renderObjectRoot)
        renderObjectRoot = std::make_unique<RenderObject>(w);
    renderObjectRoot->update(w);
}

void PipelineOwner::setRoot(std::shared_ptr<Widget> root) {
    if (!root) {
        renderObjectRoot.reset();
        rootElement.reset();
        return;
    }
    if (rootElement) {
        rootElement->update(std::move(root));
    } else {
        rootElement = std::make_unique<Element>(std::move(root), buildOwner);
    }
    updateRenderObjects();
}

void visitAfterLayout(Widget* w) {
    if (!w)
        return;
    // A child's afterLayout may change the list it sits in, so the children are taken first. Most widgets have
    // one child or none, which needs no list; a type check per widget here would cost more than the walk.
    std::shared_ptr<Widget> first;
    std::vector<std::shared_ptr<Widget>> rest;
    w->forEachChild([&](const std::shared_ptr<Widget>& c) {
        if (!first)
            first = c;
        else
            rest.push_back(c);
    });
    if (first)
        visitAfterLayout(first.get());
    for (const auto& c : rest)
        visitAfterLayout(c.get());
    w->afterLayout();
}

int PipelineOwner::beginFrame(float width, float height) {
    buildOwner->flushDirty(rootWidget());
    int passes = 0;
    while (passes < kMaxPasses) {
        ++passes;
        if (rootElement)
            rootElement->update(rootElement->widget);
        updateRenderObjects();
        std::shared_ptr<Widget> root = rootElement ? rootElement->widget : nullptr;
        if (!root)
            break;
        const uint64_t revision = root->semanticsRevision();
        if (renderObjectRoot && renderObjectRoot->widget)
            renderObjectRoot->widget->layout(width, height);
        visitAfterLayout(root.get());
        if (root->semanticsRevision() == revision && !root->needsLayout())
            break;
    }
    return passes;
}

void PipelineOwner::commitFrame() {
    std::swap(currentLayers, previousLayers);
    previousFrameKey = currentFrameKey;
    previousFrameParams = currentFrameParams;
    hasPreviousFrame = true;
}

}  // namespace lumo
