#include "lumo/platform/retained_layer.h"

#include <thorvg.h>

#include "lumo/platform/runtime_lease.h"

namespace lumo {

RetainedLayer::RetainedLayer(std::uint64_t maxPaints) : lease(detail::acquireRuntimeLease()), maxPaints(maxPaints) {}

RetainedLayer::~RetainedLayer() {
    reset();
}

void RetainedLayer::reset() {
    token.reset();
    scene.reset();
    clipShape.reset();
    recordedPaints = 0;
}

}  // namespace lumo
