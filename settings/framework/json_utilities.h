#pragma once
// The JSON utilities of the settings window: the three-way merge that brings a change made outside the
// window into its Draft, the renaming of action references, JSON pointer tokens and held paths.

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorv::settings {

// The text of member key of a message; empty when the member is absent or not a text.
std::string TextMember(const nlohmann::json& message, std::string_view key);

// Null, or an empty object or array: a pending value that holds nothing.
bool IsEmptyValue(const nlohmann::json& value);

// The members whose string values name an action.
bool IsActionReferenceKey(std::string_view key);

// Brings the change from base to newValue into draft, keeping the user's edits: a value the user did
// not touch (draft equals base) and whose path is free in held takes the new value; objects are merged
// member by member; anything else the user changed (arrays included, as a whole) stays. path is the
// JSON pointer of these values ("" for the root).
void MergeConfig(nlohmann::json& draft, const nlohmann::json& base, const nlohmann::json& newValue,
                 const std::string& path, const std::set<std::string>& held);

// Every string equal to oldName under "action", "click", "scroll_up" or "scroll_down", anywhere in
// value, becomes newName.
void RenameActionReferences(nlohmann::json& value, const std::string& oldName, const std::string& newName);

// The top-level members of draft that saved lacks or holds with another value (members only saved has
// are not part of it); an empty object when nothing changed.
nlohmann::json ChangedSections(const nlohmann::json& draft, const nlohmann::json& saved);

// One JSON pointer reference token: "~" becomes "~0", then "/" becomes "~1".
std::string EscapePointerToken(std::string_view token);

// True when no element of held equals path or lies below it (begins with path + "/").
bool IsPathFree(const std::set<std::string>& held, const std::string& path);

}  // namespace quorv::settings
