#pragma once
// The platform's lower-case mapping of wide text; one implementation per platform.

#include <optional>
#include <string>

namespace quorv::detail {

// The lower-cased text, or nothing when the platform cannot map it.
std::optional<std::wstring> MapToLowerCase(const std::wstring& text);

}  // namespace quorv::detail
