#pragma once

#include <cstdint>

namespace lumo {

// What a widget node knows of itself at the moment: the pointer over it or pressed on it, whether an element
// holds it mounted, and the counters that grow with each change (of it or its subtree, of its paint, of the
// semantics below it), which painters and the semantics tree compare with what they saw last.
struct NodeState {
    uint64_t subtreeRevision = 1;
    uint64_t semanticsRevision = 1;
    uint64_t paintVersion = 1;
    bool mounted = false;
    bool hovered = false;
    bool pressed = false;
    bool secondaryPressed = false;
};

}  // namespace lumo
