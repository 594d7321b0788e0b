#include "lumo/platform/fonts.h"

namespace lumo {

// Without a system text engine the graphics factories never exist.
void ensureGraphicsFactories() {}

const TextMeasurer& platformTextMeasurer() {
    static const FixedAdvanceMeasurer measurer;
    return measurer;
}

}  // namespace lumo
