#pragma once
// The log line of a failure caught at the boundary of a window message, timer, task or callback:
// "[Tag] operation failed: text", or "[Tag] operation failed: unknown exception" for anything that is
// not a standard exception.

#include <exception>
#include <string_view>

namespace quorv {

void LogBoundaryFailure(std::string_view tag, std::string_view operation, const std::exception* error);

}  // namespace quorv
