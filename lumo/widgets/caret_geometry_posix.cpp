#include "lumo/widgets/caret_navigation.h"

namespace lumo {

// Without the system text engine there is no native layout, so no geometry and no visual move.
std::unique_ptr<TextHitTester> nativeHitTester(const NativeTextLayout*) {
    return nullptr;
}

}  // namespace lumo
