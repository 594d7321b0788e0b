#include "lumo/core/frame_request.h"

#include <atomic>

namespace lumo {

namespace {
std::atomic<FrameRequestHandler> installedHandler{nullptr};
}  // namespace

void setFrameRequestHandler(FrameRequestHandler handler) {
    installedHandler.store(handler);
}

void requestFrameFor(const void* owner) {
    if (FrameRequestHandler handler = installedHandler.load())
        handler(owner);
}

}  // namespace lumo
