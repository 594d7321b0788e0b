#pragma once
// The services that re-read their settings follow the store through its section listeners
// (ConfigManager::ListenToSections), the one way a service learns that its section changed: each is told
// once per change, on the UI thread. These are the followers that decide more than "read again".

#include <functional>
#include <string>

#include "app/config/config_manager.h"

namespace quorv {

// The sections the gesture rules are built from.
ConfigSections GestureRuleSections();

// The language: apply runs with general.language when it differs from the language last seen (at first the
// one the store holds when the follower starts, which start-up applied). A value that is not a text is
// logged and the language in use stays.
[[nodiscard]] ConfigSubscription FollowLanguage(const ConfigManager& config,
                                                std::function<void(std::string code)> apply);

// Error reports: apply runs with the switch and address of the telemetry section as its schema reads them.
[[nodiscard]] ConfigSubscription FollowTelemetry(const ConfigManager& config,
                                                 std::function<void(bool enabled, std::string endpoint)> apply);

// Device sharing: started when its switch is on and it does not run (it is never stopped here), then, while
// it runs, handed the reload of its settings.
struct DeviceSharingFollower {
    std::function<bool()> running;
    std::function<void()> ensureRunning;
    std::function<void()> reload;
};
[[nodiscard]] ConfigSubscription FollowDeviceSharing(const ConfigManager& config, DeviceSharingFollower service);

}  // namespace quorv
