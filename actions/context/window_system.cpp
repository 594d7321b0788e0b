#include "actions/context/window_system.h"

#include <atomic>

namespace quorv {

namespace {
std::atomic<WindowSystem*> g_override{nullptr};
}  // namespace

WindowSystem& ActiveWindowSystem() {
    WindowSystem* system = g_override.load();
    return system != nullptr ? *system : PlatformWindowSystem();
}

WindowSystem* SetWindowSystemForTesting(WindowSystem* system) {
    return g_override.exchange(system);
}

}  // namespace quorv
