#pragma once
// The system's half of SystemWindowMessages().

#include <cstdint>

namespace quorv {

bool PostSystemWindowMessage(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace quorv
