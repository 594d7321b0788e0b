#pragma once
// One readable line for a hook message, for the developer's per-event log. A key line names the message
// only, never the key: the log reaches the system's debug output, which any program can read.

#include <cstdint>
#include <optional>
#include <string>

namespace quorv {

// The environment variable that turns the per-event log on when its value is "1" (off when unset).
inline constexpr char kInputEventLogVariable[] = "QUORV_LOG_INPUT_EVENTS";

// nullopt for a message that is not one of the four hook messages.
std::optional<std::string> DescribeHookMessage(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam);

// Whether a value of kInputEventLogVariable asks for the per-event log (null: unset).
bool InputEventLogRequested(const char* value);

// The switch as the process's environment sets it now.
bool InputEventLogEnabled();

}  // namespace quorv
