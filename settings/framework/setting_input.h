#pragma once
// How the settings' text inputs read what the user typed.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace quorv::settings {

// The value of a number text: one JSON number (white space around it allowed), whole when integerOnly,
// finite and within min..max; nothing otherwise. A float setting keeps the float type for a whole text.
std::optional<nlohmann::json> ParseNumberInput(const std::string& text, bool integerOnly, double min, double max);

// Whether the number setting at key takes whole numbers only: decided by the default configuration's
// value there, or by the stored value when the defaults hold no number at key.
bool IsWholeNumberSetting(const nlohmann::json& defaults, const nlohmann::json& stored, const std::string& key);

// The value a feature uses for a stored number outside min..max (or a fraction of a whole-number
// setting): clamped, then cut to a whole number as the configuration's reader does; nothing when the
// stored number is used as it is (or is no number, or the range is empty).
std::optional<nlohmann::json> NumberInUse(const nlohmann::json& stored, bool integerOnly, double min, double max);

}  // namespace quorv::settings
