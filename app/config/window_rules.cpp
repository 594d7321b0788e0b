#include "app/config/window_rules.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/config/lower_case.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace {

// A member that is missing or not a text reads as the empty text: such a rule matches nothing and
// never throws inside the callers' hooks.
std::string_view TextMember(const nlohmann::json& rule, const char* key) {
    const auto it = rule.find(key);
    if (it == rule.end() || !it->is_string()) {
        return {};
    }
    return it->get_ref<const std::string&>();
}

}  // namespace

std::string ToLowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string ToLowerUtf8(std::string_view text) {
    const std::wstring wide = Utf8ToWide(text);
    if (wide.empty()) {
        return ToLowerAscii(std::string(text));
    }
    const std::optional<std::wstring> lowered = detail::MapToLowerCase(wide);
    if (!lowered) {
        return ToLowerAscii(std::string(text));
    }
    return WideToUtf8(*lowered);
}

std::string LastPathComponent(std::string_view text) {
    const size_t separator = text.find_last_of("\\/");
    if (separator == std::string_view::npos) {
        return std::string(text);
    }
    return std::string(text.substr(separator + 1));
}

std::vector<std::string> MakeProcessMatchKeys(std::wstring_view processPath) {
    std::vector<std::string> keys;
    std::string lower = ToLowerUtf8(WideToUtf8(processPath));
    if (lower.empty()) {
        return keys;
    }
    std::string name = LastPathComponent(lower);
    keys.push_back(std::move(lower));
    if (!name.empty() && name != keys.front()) {
        keys.push_back(std::move(name));
    }
    return keys;
}

std::optional<std::string> CanonicalRuleKind(std::string_view word) {
    std::string lower = ToLowerAscii(std::string(word));
    if (lower == kRuleKindProcess || lower == kRuleKindWindow || lower == kRuleKindClass) {
        return lower;
    }
    return std::nullopt;
}

std::string CanonicalRuleKindOrDefault(std::string_view word) {
    return CanonicalRuleKind(word).value_or(std::string(kRuleKindProcess));
}

bool RuleEntryEquals(const nlohmann::json& rule, std::string_view kind, std::string_view value) {
    if (!rule.is_object()) {
        return false;
    }
    if (CanonicalRuleKindOrDefault(TextMember(rule, kRuleKindKey)) != CanonicalRuleKindOrDefault(kind)) {
        return false;
    }
    return ToLowerUtf8(TextMember(rule, kRuleValueKey)) == ToLowerUtf8(value);
}

bool RuleListContains(const nlohmann::json& list, std::string_view kind, std::string_view value) {
    if (!list.is_array()) {
        return false;
    }
    return std::any_of(list.begin(), list.end(),
                       [&](const nlohmann::json& rule) { return RuleEntryEquals(rule, kind, value); });
}

bool RuleListAdd(nlohmann::json& list, std::string_view kind, std::string_view value) {
    if (value.empty()) {
        return false;
    }
    if (!list.is_array()) {
        list = nlohmann::json::array();
    }
    const std::string canonical = CanonicalRuleKindOrDefault(kind);
    if (RuleListContains(list, canonical, value)) {
        return false;
    }
    list.push_back({{kRuleKindKey, canonical}, {kRuleValueKey, std::string(value)}});
    return true;
}

bool RuleEntryMatches(const nlohmann::json& rule, const WindowMatchInfo& window) {
    if (!rule.is_object()) {
        return false;
    }
    const std::string kind = CanonicalRuleKindOrDefault(TextMember(rule, kRuleKindKey));
    const std::string value = ToLowerUtf8(TextMember(rule, kRuleValueKey));
    if (value.empty()) {
        return false;
    }
    if (kind == kRuleKindWindow) {
        const std::string title = ToLowerUtf8(WideToUtf8(window.title));
        return !title.empty() && title.find(value) != std::string::npos;
    }
    if (kind == kRuleKindClass) {
        const std::string name = ToLowerUtf8(WideToUtf8(window.className));
        return !name.empty() && name == value;
    }
    const std::vector<std::string> keys = MakeProcessMatchKeys(window.processPath);
    return std::find(keys.begin(), keys.end(), value) != keys.end();
}

bool RuleListMatches(const nlohmann::json& list, const WindowMatchInfo& window) {
    if (!list.is_array()) {
        return false;
    }
    return std::any_of(list.begin(), list.end(),
                       [&](const nlohmann::json& rule) { return RuleEntryMatches(rule, window); });
}

}  // namespace quorv
