#include "lumo/platform/software_surface.h"

namespace lumo::detail {

// Without a window system there is no window to show a frame in.
bool softwareWindowAlive(void*) {
    return false;
}
bool presentSoftwareFrame(void*, const std::uint32_t*, int, int) {
    return false;
}

}  // namespace lumo::detail
