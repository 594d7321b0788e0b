#pragma once
// Window rules: the "process", "window" (title) and "class" entries that the exclusion lists, the
// full-screen exceptions and the gesture application groups keep in the configuration, and the
// case-insensitive name handling they share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

// What a rule is tested against. A part that could not be read is an empty string.
struct WindowMatchInfo {
    std::wstring processPath;
    std::wstring title;
    std::wstring className;
};

inline constexpr std::string_view kRuleKindProcess = "process";
inline constexpr std::string_view kRuleKindWindow = "window";
inline constexpr std::string_view kRuleKindClass = "class";
// Member names of a rule object in the configuration.
inline constexpr const char* kRuleKindKey = "type";
inline constexpr const char* kRuleValueKey = "value";

// Lowers A to Z only; every other byte stays as it is.
std::string ToLowerAscii(std::string text);

// Lowers letters of every script (simple case mapping). Falls back to ToLowerAscii when the text
// does not convert or the system mapping fails.
std::string ToLowerUtf8(std::string_view text);

// The part after the last "\" or "/"; the whole text when there is none; empty after a final separator.
std::string LastPathComponent(std::string_view text);

// Lower-cased full path, then the lower-cased file name when it differs; nothing for an empty path.
std::vector<std::string> MakeProcessMatchKeys(std::wstring_view processPath);

// The canonical kind word for a word compared after ASCII lower-casing, or nothing.
std::optional<std::string> CanonicalRuleKind(std::string_view word);
// The same, with "process" for a word that is no kind.
std::string CanonicalRuleKindOrDefault(std::string_view word);

bool RuleEntryEquals(const nlohmann::json& rule, std::string_view kind, std::string_view value);
bool RuleListContains(const nlohmann::json& list, std::string_view kind, std::string_view value);
// Appends {kind, value} unless the value is empty or an equal rule exists. A list member that is
// not an array becomes an empty array first. True when a rule was added.
bool RuleListAdd(nlohmann::json& list, std::string_view kind, std::string_view value);

bool RuleEntryMatches(const nlohmann::json& rule, const WindowMatchInfo& window);
bool RuleListMatches(const nlohmann::json& list, const WindowMatchInfo& window);

}  // namespace quorv
