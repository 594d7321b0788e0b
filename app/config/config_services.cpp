#include "app/config/config_services.h"

#include <atomic>

namespace quorv {

namespace {
std::atomic<std::shared_ptr<const ConfigServiceHooks>>& Slot() {
    static auto* slot =
        new std::atomic<std::shared_ptr<const ConfigServiceHooks>>(std::make_shared<const ConfigServiceHooks>());
    return *slot;
}
}  // namespace

void SetConfigServiceHooks(ConfigServiceHooks hooks) {
    Slot().store(std::make_shared<const ConfigServiceHooks>(std::move(hooks)), std::memory_order_release);
}

std::shared_ptr<const ConfigServiceHooks> GetConfigServiceHooks() {
    return Slot().load(std::memory_order_acquire);
}

}  // namespace quorv
