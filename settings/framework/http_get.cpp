#include "settings/framework/http_get.h"

#include <nlohmann/json.hpp>

namespace quorv::settings {

bool AppendBodyChunk(std::string& body, std::string_view chunk) {
    if (chunk.size() > kHttpBodyLimit - body.size())
        return false;
    body.append(chunk);
    return true;
}

std::optional<nlohmann::json> ParseBody(const std::string& body) {
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

}  // namespace quorv::settings
