#pragma once
// One readable line for a hook message, for the debug log of the stand-in receiver.

#include <cstdint>
#include <optional>
#include <string>

namespace quorv {

// nullopt for a message that is not one of the four hook messages.
std::optional<std::string> DescribeHookMessage(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam);

}  // namespace quorv
