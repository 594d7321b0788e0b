#pragma once
// Lets tests capture what the log sink hands to the system's debug output.

namespace quorv::detail {

using DebugOutputFn = void (*)(const wchar_t* text);
// Replaces the debug-output writer; returns the previous one. nullptr restores the system's.
DebugOutputFn SetDebugOutputForTesting(DebugOutputFn fn);

}  // namespace quorv::detail
