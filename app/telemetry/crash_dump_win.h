#pragma once
// The unhandled-exception filter itself (Windows only).

#include <windows.h>

namespace quorv {

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers);

}  // namespace quorv
