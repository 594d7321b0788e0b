#pragma once
// The "telemetry" section: error and crash reports.

#include <string>

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"

namespace quorv {

struct TelemetryConfig {
    static constexpr std::string_view kSection = kTelemetrySection;
    static constexpr BoolSetting kEnabled{kEnabledKey, false};
    // No report host is built in: reports stay unsent until the user sets an https endpoint.
    static constexpr TextSetting kEndpoint{kTelemetryEndpointKey, ""};
    // The report service's credentials, which only a user who runs one adds to the file.
    static constexpr TextSetting kClientId{"client_id", ""};
    static constexpr TextSetting kSigningKey{"signing_key", ""};

    bool enabled = kEnabled.fallback;
    std::string endpoint{kEndpoint.fallback};
    std::string clientId{kClientId.fallback};
    std::string signingKey{kSigningKey.fallback};

    // From the whole configuration; never throws.
    static TelemetryConfig Read(const nlohmann::json& config);
    static SectionSchema Schema();

    bool operator==(const TelemetryConfig&) const = default;
};

}  // namespace quorv
