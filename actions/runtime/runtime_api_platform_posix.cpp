// The native build has no screen, windows or keys: the pointer cannot be read, the virtual screen is
// empty and every window query answers false.
#include "actions/runtime/runtime_api_services.h"

namespace quorv {

void FillPlatformRuntimeApiQueries(RuntimeApiServices& services) {
    services.cursorPosition = []() -> std::optional<ScreenPoint> { return std::nullopt; };
    services.virtualScreen = [] { return ScreenRect{}; };
    services.cursorWorkArea = [] { return ScreenRect{}; };
    services.foregroundWindow = [] { return std::uint64_t{0}; };
    services.isWindow = [](std::uint64_t) { return false; };
    services.isFullscreenWindow = [](std::uint64_t) { return false; };
    services.isKeyDown = [](int) { return false; };
    services.isDarkTheme = [] { return false; };
}

}  // namespace quorv
