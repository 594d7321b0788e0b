#include "settings/framework/json_utilities.h"

#include <nlohmann/json.hpp>

namespace quorv::settings {

std::string TextMember(const nlohmann::json& message, std::string_view key) {
    if (!message.is_object())
        return {};
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsEmptyValue(const nlohmann::json& value) {
    return value.is_null() || (value.is_structured() && value.empty());
}

bool IsActionReferenceKey(std::string_view key) {
    return key == "action" || key == "click" || key == "scroll_up" || key == "scroll_down";
}

void MergeConfig(nlohmann::json& draft, const nlohmann::json& base, const nlohmann::json& newValue,
                 const std::string& path, const std::set<std::string>& held) {
    if (draft == base && IsPathFree(held, path)) {
        draft = newValue;
        return;
    }
    if (!draft.is_object() || !base.is_object() || !newValue.is_object())
        return;  // the user's edit wins
    for (const auto& [key, value] : newValue.items()) {
        const bool inDraft = draft.contains(key);
        const bool inBase = base.contains(key);
        if (!inDraft) {
            if (!inBase)
                draft[key] = value;  // added outside; a member only base has was deleted by the user
            continue;
        }
        if (inBase)
            MergeConfig(draft[key], base[key], value, path + "/" + EscapePointerToken(key), held);
    }
    for (const auto& [key, baseValue] : base.items()) {
        if (newValue.contains(key))
            continue;
        const auto it = draft.find(key);
        if (it != draft.end() && *it == baseValue && IsPathFree(held, path + "/" + EscapePointerToken(key)))
            draft.erase(it);  // deleted outside, untouched here
    }
}

void RenameActionReferences(nlohmann::json& value, const std::string& oldName, const std::string& newName) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (IsActionReferenceKey(key) && member.is_string() && member.get_ref<const std::string&>() == oldName)
                member = newName;
            else if (member.is_structured())
                RenameActionReferences(member, oldName, newName);
        }
    } else if (value.is_array()) {
        for (auto& element : value)
            RenameActionReferences(element, oldName, newName);
    }
}

nlohmann::json ChangedSections(const nlohmann::json& draft, const nlohmann::json& saved) {
    auto changes = nlohmann::json::object();
    if (!draft.is_object())
        return changes;
    for (const auto& [key, value] : draft.items()) {
        if (saved.is_object()) {
            const auto it = saved.find(key);
            if (it != saved.end() && *it == value)
                continue;
        }
        changes[key] = value;
    }
    return changes;
}

namespace {

std::string ReplaceEach(std::string_view text, char c, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    for (const char b : text) {
        if (b == c)
            out += replacement;
        else
            out += b;
    }
    return out;
}

}  // namespace

std::string EscapePointerToken(std::string_view token) {
    return ReplaceEach(ReplaceEach(token, '~', "~0"), '/', "~1");
}

bool IsPathFree(const std::set<std::string>& held, const std::string& path) {
    // Elements below path sort right after path itself ("/" is the smallest byte that can follow it,
    // apart from those below it); scan the elements that begin with path.
    for (auto it = held.lower_bound(path); it != held.end(); ++it) {
        const std::string& e = *it;
        if (e.compare(0, path.size(), path) != 0)
            break;
        if (e.size() == path.size() || e[path.size()] == '/')
            return false;
    }
    return true;
}

}  // namespace quorv::settings
