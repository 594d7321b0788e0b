#include "settings/framework/draft_access.h"

#include <optional>
#include <string>
#include <vector>

#include "app/config/config_schema.h"
#include "app/util/debug_log.h"

namespace quorv::settings {
namespace {

using Json = nlohmann::json;

// Position of an element named by an array token: its index, or the length for "-". Nothing for a token
// that is no array index ("01", "x", "-1", or too long to be one).
std::optional<std::size_t> ArrayPosition(const std::string& token, std::size_t length) {
    if (token == "-")
        return length;
    if (token.empty() || token.size() > 18 || (token.size() > 1 && token[0] == '0'))
        return std::nullopt;
    std::size_t index = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    return index;
}

std::optional<std::vector<std::string>> Tokens(std::string_view pointer) {
    try {
        Json::json_pointer parsed{std::string(pointer)};
        std::vector<std::string> tokens;
        while (!parsed.empty()) {
            tokens.insert(tokens.begin(), parsed.back());
            parsed.pop_back();
        }
        return tokens;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Why the write would be refused, or null when it can be made. Walks the existing values read-only.
const char* RefusalReason(const Json& root, const std::vector<std::string>& tokens) {
    const Json* current = &root;
    for (const std::string& token : tokens) {
        if (!current || current->is_null()) {
            // A value made by this write: a new array takes only its first element.
            const auto position = ArrayPosition(token, 0);
            if (position && *position != 0)
                return "index past the end of a new list";
            current = nullptr;
        } else if (current->is_object()) {
            const auto it = current->find(token);
            current = it == current->end() ? nullptr : &*it;
        } else if (current->is_array()) {
            const auto position = ArrayPosition(token, current->size());
            if (!position)
                return "not a list index";
            if (*position > current->size())
                return "index past the end of the list";
            current = *position < current->size() ? &(*current)[*position] : nullptr;
        } else {
            return "path through a plain value";
        }
    }
    return nullptr;
}

}  // namespace

const Json& ReadAt(const Json& root, std::string_view pointer) {
    return root.at(Json::json_pointer(std::string(pointer)));
}

void LogWrongKind(std::string_view pointer, const Json& value, const Json& fallback) {
    try {
        // "/section/key/..." is logged as the section and the rest of the pointer.
        std::string_view rest = pointer.substr(pointer.empty() ? 0 : 1);
        const std::size_t slash = rest.find('/');
        const std::string_view section = rest.substr(0, slash);
        const std::string_view key = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        LogBadConfigValue(section, key, value, "not of the kind the settings window shows", fallback.dump());
    } catch (...) {
        // Out of memory: only the line is lost.
    }
}

const Json* FindAt(const Json& root, std::string_view pointer) {
    try {
        const Json::json_pointer parsed{std::string(pointer)};
        return root.contains(parsed) ? &root.at(parsed) : nullptr;
    } catch (const Json::exception&) {
        return nullptr;
    }
}

bool WriteAt(Json& root, std::string_view pointer, Json value) {
    const auto tokens = Tokens(pointer);
    const char* refusal = tokens ? RefusalReason(root, *tokens) : "malformed pointer";
    if (refusal) {
        LogFormat("[Settings] Write refused at {}: {}", std::string(pointer), refusal);
        return false;
    }
    Json* current = &root;
    for (const std::string& token : *tokens) {
        if (current->is_null())
            *current = ArrayPosition(token, 0) ? Json::array() : Json::object();
        if (current->is_object()) {
            current = &(*current)[token];
        } else {
            const std::size_t position = *ArrayPosition(token, current->size());
            if (position == current->size())
                current->push_back(nullptr);
            current = &(*current)[position];
        }
    }
    *current = std::move(value);
    return true;
}

}  // namespace quorv::settings
