#pragma once
// Why a text recognition failed, in words for the failure tip, from where it stopped.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorv {

// The reason for a failure at `step` with `code` (0: none) of the kind `fieldName` names (a field name of
// ocr_trace.h, or null): which engine failed and why, e.g. "the system text recognizer is not available".
std::string DescribeOcrFailure(std::string_view step, std::uint32_t code, const char* fieldName);

}  // namespace quorv
