#pragma once
// The failure statuses the command handlers answer with (the system's HRESULT values, so that a
// status logged anywhere reads the same).

#include <cstdint>

namespace quorv {

inline constexpr std::int32_t kStatusOk = 0;
inline constexpr std::int32_t kStatusInvalidArgument = static_cast<std::int32_t>(0x80070057u);  // E_INVALIDARG
inline constexpr std::int32_t kStatusFailed = static_cast<std::int32_t>(0x80004005u);           // E_FAIL
inline constexpr std::int32_t kStatusNotImplemented = static_cast<std::int32_t>(0x80004001u);   // E_NOTIMPL

}  // namespace quorv
