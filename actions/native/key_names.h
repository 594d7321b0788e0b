#pragma once
// Key names as scripts write them ("Ctrl", "PgDn", "F5", "a", "?") and the virtual keys they
// stand for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorv {

// Appends the virtual keys of one key name (case-insensitive; nothing trimmed): one code, or
// Shift followed by the key for a shifted symbol. False, with nothing appended, for an unknown name.
bool ParseKeyName(std::string_view name, std::vector<std::uint32_t>& keys);

// The whole key text without white space and with ASCII letters upper-cased.
std::string NormalizeKeyText(std::string_view text);

}  // namespace quorv
