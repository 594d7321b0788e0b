#include <windows.h>

#include "app/util/debug_log.h"

namespace quorv::detail {

void EmitDebugText(const wchar_t* text) noexcept { OutputDebugStringW(text); }

}  // namespace quorv::detail
