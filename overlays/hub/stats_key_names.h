#pragma once
// The names under which the input statistics count keys: the "code" values of the statistics
// keyboard layout ("Esc", "F1", "PrtSc", "Scroll Lock", "Num 7", "Space", ...). The number-pad keys
// are told apart from their twins by the low-level hook's extended flag.

#include <cstdint>
#include <string>

namespace quorv {

// The name of a key from its virtual-key code, scan code and low-level key flags. Keys the layout does
// not show get "VK " and the code in hexadecimal.
std::string StatsKeyName(std::uint32_t virtualKey, std::uint32_t scanCode, std::uint32_t flags);

}  // namespace quorv
