#pragma once
// The process-wide lease on the vector renderer. Every surface, canvas, retained layer and image holds
// one; the renderer is initialised when the first lease is made and terminated when the last goes.

#include <memory>
#include <mutex>

namespace lumo::detail {

class RuntimeLease {
public:
    RuntimeLease() = default;
    ~RuntimeLease();
    RuntimeLease(const RuntimeLease&) = delete;
    RuntimeLease& operator=(const RuntimeLease&) = delete;

    // True when this lease initialised the renderer and must terminate it.
    bool active = false;
};

// The live lease, or a new one; empty when the renderer cannot be initialised.
std::shared_ptr<RuntimeLease> acquireRuntimeLease();

// Held while the renderer is started or stopped and while a software canvas is made or freed: the renderer
// counts its canvases and its memory pools in plain variables, and a lost count leaks a pool or frees one
// still in use.
std::unique_lock<std::recursive_mutex> lockRendererState();

// How many times the renderer is initialised right now (0 or 1 in practice); for tests.
int runtimeInitCount();

}  // namespace lumo::detail
