#include "capture/image/screen_copy.h"

namespace quorv::Utils {

std::uint32_t ScreenCopyOperation(LayeredWindows layered) {
    return layered == LayeredWindows::Include ? kScreenCopySource | kScreenCopyLayered : kScreenCopySource;
}

}  // namespace quorv::Utils
