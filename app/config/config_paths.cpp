#include "app/config/config_paths.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace quorv {

std::vector<std::string> SplitConfigPath(std::string_view path) {
    std::vector<std::string> parts;
    if (path.empty()) {
        return parts;
    }
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        const std::string_view part = path.substr(start, dot == std::string_view::npos ? path.npos : dot - start);
        if (part.empty()) {
            return {};
        }
        parts.emplace_back(part);
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

std::optional<std::uint64_t> ParseArrayIndex(std::string_view part) {
    if (part.empty()) {
        return std::nullopt;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMax - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

namespace {

template <typename Json>
Json* Step(Json* node, const std::string& part) {
    if (node->is_object()) {
        const auto it = node->find(part);
        return it == node->end() ? nullptr : &*it;
    }
    if (node->is_array()) {
        const std::optional<std::uint64_t> index = ParseArrayIndex(part);
        if (!index || *index >= node->size()) {
            return nullptr;
        }
        return &(*node)[static_cast<size_t>(*index)];
    }
    return nullptr;
}

template <typename Json>
Json* Walk(Json& root, const std::vector<std::string>& parts, size_t count) {
    Json* node = &root;
    for (size_t i = 0; i < count && node != nullptr; ++i) {
        node = Step(node, parts[i]);
    }
    return node;
}

}  // namespace

const nlohmann::json* FindConfigValue(const nlohmann::json& root, const std::vector<std::string>& parts) {
    return parts.empty() ? nullptr : Walk(root, parts, parts.size());
}

const nlohmann::json* FindConfigParent(const nlohmann::json& root, const std::vector<std::string>& parts) {
    return parts.empty() ? nullptr : Walk(root, parts, parts.size() - 1);
}

nlohmann::json* FindConfigParent(nlohmann::json& root, const std::vector<std::string>& parts) {
    return parts.empty() ? nullptr : Walk(root, parts, parts.size() - 1);
}

std::optional<std::int32_t> ConfigValueAsInt(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_number_unsigned()) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::uint64_t>()));
    }
    if (value.is_number_integer()) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::int64_t>()));
    }
    if (value.is_number_float()) {
        // Truncated toward zero; a number beyond the 32-bit range stops at its end.
        const double number = std::trunc(value.get<double>());
        if (std::isnan(number)) {
            return 0;
        }
        if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
            return std::numeric_limits<std::int32_t>::min();
        }
        if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
            return std::numeric_limits<std::int32_t>::max();
        }
        return static_cast<std::int32_t>(number);
    }
    return std::nullopt;
}

bool FillMissingDefaults(nlohmann::json& target, const nlohmann::json& defaults) {
    if (!target.is_object() || !defaults.is_object()) {
        return false;
    }
    bool added = false;
    for (const auto& [key, value] : defaults.items()) {
        const auto it = target.find(key);
        if (it == target.end()) {
            target.emplace(key, value);
            added = true;
        } else if (it->is_object() && value.is_object()) {
            added = FillMissingDefaults(*it, value) || added;
        }
    }
    return added;
}

bool FillMissingDefaultsUnder(nlohmann::json& target, const nlohmann::json& defaults, const nlohmann::json& patch) {
    if (!target.is_object() || !defaults.is_object() || !patch.is_object()) {
        return false;
    }
    bool added = false;
    for (auto member = patch.begin(); member != patch.end(); ++member) {
        const std::string& key = member.key();
        const auto defaultIt = defaults.find(key);
        if (defaultIt == defaults.end()) {
            continue;
        }
        const auto it = target.find(key);
        if (it == target.end()) {
            target.emplace(key, *defaultIt);
            added = true;
        } else if (it->is_object() && defaultIt->is_object()) {
            added = FillMissingDefaults(*it, *defaultIt) || added;
        }
    }
    return added;
}

}  // namespace quorv
