// The exclusion rules read the configuration store's current snapshot.

#include "app/config/config_manager.h"
#include "input/exclusion/exclusion_rules.h"

namespace quorv {

ConfigSnapshot CurrentConfigSnapshot() {
    return ConfigManager::Instance().GetSnapshot();
}

}  // namespace quorv
