#include "lumo/platform/text_scale.h"

namespace lumo {

// No system text scale outside Windows.
float readTextScaleFactor() {
    return textScaleFromPercent(std::nullopt);
}

}  // namespace lumo
