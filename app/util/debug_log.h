#pragma once
// The program's one log sink: every line goes to the system's debug output (standard error in the
// native build). Logging never throws into its caller.

#include <atomic>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace quorv {

// A message that contains this marker and is longer than kLogCutLength bytes is cut to its first
// kLogCutLength bytes followed by kLogContinuationMark. Other messages are written whole.
inline constexpr std::string_view kLogCutMarker = "[trim]";
inline constexpr std::string_view kLogContinuationMark = "...(cut)";
inline constexpr std::string_view kLogLineTag = "[Quorv] ";
inline constexpr std::string_view kLogLineEnding = "\n";
inline constexpr std::size_t kLogCutLength = 256;
// Largest piece handed to the debug output in one call, in UTF-16 code units.
inline constexpr std::size_t kLogPieceLength = 4090;

// Sees every raw line before it is tagged and cut (installed while error reports are enabled).
using LogHookFn = void (*)(std::string_view text);
extern std::atomic<LogHookFn> LogHook;

void WriteLog(std::string text);
void Log(std::string_view text) noexcept;

namespace detail {
void WriteFormatted(std::string_view format, fmt::format_args args);
void WriteLogFailure() noexcept;
// Writes one piece of text to the debug output of the system (a platform function).
void EmitDebugText(const wchar_t* text) noexcept;
}  // namespace detail

// Formats with fmt's "{}" fields. The format string is a run-time value: a mismatch between fields
// and arguments writes a fixed diagnostic line instead of the message.
template <typename... Args>
void LogFormat(std::string_view format, const Args&... args) noexcept {
    try {
        detail::WriteFormatted(format, fmt::make_format_args(args...));
    } catch (...) {
        detail::WriteLogFailure();
    }
}

}  // namespace quorv
