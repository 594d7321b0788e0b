#include "app/context/window_system.h"

#include <atomic>

namespace quorv {

namespace {
std::atomic<WindowSystem*> g_windowSystemOverride{nullptr};
}  // namespace

WindowSystem& ActiveWindowSystem() {
    WindowSystem* system = g_windowSystemOverride.load();
    return system != nullptr ? *system : PlatformWindowSystem();
}

WindowSystem* SetWindowSystemForTesting(WindowSystem* system) {
    return g_windowSystemOverride.exchange(system);
}

}  // namespace quorv
