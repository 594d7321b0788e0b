// Native stand-in of the system clipboard: it never holds anything and takes nothing.

#include "devices/shared_clipboard.h"

namespace quorv {

std::unique_ptr<SharedClipboard> MakeSystemSharedClipboard(const UiPoster&) {
    return std::make_unique<EmptySharedClipboard>();
}

}  // namespace quorv
