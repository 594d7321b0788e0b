#pragma once
// The one way device sharing logs an exception it caught: "[Devices] <what>: <the exception's text>".

#include <string_view>

namespace quorv {

// Call inside a catch block; logs the exception being handled.
void LogCurrentException(std::string_view what) noexcept;

}  // namespace quorv
