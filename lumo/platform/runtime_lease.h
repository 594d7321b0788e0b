#pragma once
// The process-wide lease on the vector renderer. Every surface, canvas, retained layer and image holds
// one; the renderer is initialised when the first lease is made and terminated when the last goes.

#include <memory>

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

// How many times the renderer is initialised right now (0 or 1 in practice); for tests.
int runtimeInitCount();

}  // namespace lumo::detail
