#include <string>

#include "lumo/platform/gpu_support.h"

namespace lumo {

// Without the system's message table every code prints as its number.
std::string systemErrorText(unsigned long code) {
    return std::to_string(code);
}

void prepareCompositionShaders() {}

}  // namespace lumo
