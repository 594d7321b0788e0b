#include "app/config/sections/telemetry_config.h"

namespace quorv {

TelemetryConfig TelemetryConfig::Read(const nlohmann::json& config) {
    const SectionReader read(config, kSection);
    TelemetryConfig c;
    c.enabled = read(kEnabled);
    c.endpoint = read(kEndpoint);
    c.clientId = read(kClientId);
    c.signingKey = read(kSigningKey);
    return c;
}

SectionSchema TelemetryConfig::Schema() {
    return {kSection, {kEnabled, kEndpoint, SchemaKey(kClientId, false), SchemaKey(kSigningKey, false)}};
}

}  // namespace quorv
