#pragma once
// Dotted paths into the configuration document ("general.theme", "gesture_list.0.shape") and the
// completion of a document from the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

// Splits at every "."; an empty path, an empty part (leading, trailing or doubled dot) gives no
// parts at all. No escapes: a key holding "." cannot be addressed.
std::vector<std::string> SplitConfigPath(std::string_view path);

// A whole part of ASCII digits (leading zeros allowed) up to 2^64-1; nothing otherwise.
std::optional<std::uint64_t> ParseArrayIndex(std::string_view part);

// Walks every part: object members by key (digits included), array elements by index. Null when
// the walk fails or there are no parts.
const nlohmann::json* FindConfigValue(const nlohmann::json& root, const std::vector<std::string>& parts);
// Walks all parts but the last (the root for one part). Null when the walk fails or there are no parts.
const nlohmann::json* FindConfigParent(const nlohmann::json& root, const std::vector<std::string>& parts);
nlohmann::json* FindConfigParent(nlohmann::json& root, const std::vector<std::string>& parts);

// A configuration number as a 32-bit integer: a boolean counts as 0 or 1, a fraction is cut toward
// zero, a number beyond the range stops at its end (NaN is 0), a whole number outside it keeps its
// low 32 bits. Nothing for a value that is neither a number nor a boolean.
std::optional<std::int32_t> ConfigValueAsInt(const nlohmann::json& value);

// Adds every key of `defaults` that `target` lacks, in objects at every depth. Arrays are never
// completed, values of another type than their default stay, unknown keys stay. True when
// something was added; nothing happens when either side is not an object.
bool FillMissingDefaults(nlohmann::json& target, const nlohmann::json& defaults);

// FillMissingDefaults limited to the top-level members a merge patch names (each completed as a
// whole), for a target that was complete before the patch.
bool FillMissingDefaultsUnder(nlohmann::json& target, const nlohmann::json& defaults, const nlohmann::json& patch);

}  // namespace quorv
