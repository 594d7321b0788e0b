#include "app/runtime/ui_dispatch_platform.h"

namespace quorv {

// The native build has no windows: nothing is ever a live dispatch window.
UiDispatchPlatform SystemUiDispatchPlatform() {
    return {};
}

}  // namespace quorv
