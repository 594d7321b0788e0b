#include "overlays/shared/window_message_platform.h"

namespace quorv {

// No window system: nothing can be posted.
bool PostSystemWindowMessage(void*, unsigned, std::uintptr_t, std::intptr_t) {
    return false;
}

}  // namespace quorv
