#include "lumo/platform/layered_surface.h"

namespace lumo {

// No window system here: windows cannot be layered.
std::unique_ptr<LayeredPresenter> createLayeredPresenter(void*) {
    return nullptr;
}

void restoreLayeredStyle(void*) {}

}  // namespace lumo
