// The native build has no windows: the owner is never made.

#include "app/desktop/clipboard_owner.h"

namespace quorv::Utils {

void* ClipboardOwner::Window() {
    return nullptr;
}

}  // namespace quorv::Utils
