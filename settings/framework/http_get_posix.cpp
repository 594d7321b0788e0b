#include "app/util/debug_log.h"

#include <nlohmann/json.hpp>

#include "settings/framework/http_get.h"

namespace quorv::settings {

// The native build has no web client: every download fails.
std::optional<nlohmann::json> HttpGet(const std::string&) {
    Log("[Settings] web requests are not available in the native build");
    return std::nullopt;
}

}  // namespace quorv::settings
