#pragma once
// The program's log: every line goes to the system's debug output (standard error in the native build),
// or to the one log sink installed in its place. Logging never throws into its caller.

#include <string>
#include <string_view>
#include <vector>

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

// Where the lines go while it is installed, in place of the system's debug output (the error reports
// while they are on, a test's record of the lines). It sees each line as written, before it is tagged
// and cut, on the writer's thread; a sink that wants the line in the debug output too hands it to
// WriteDebugOutput. A sink that throws costs no line: the line goes to the debug output.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(std::string_view text) = 0;
};

// Sends every line to the sink from now on, in place of the one installed before. The sink stays alive
// until it is uninstalled.
void InstallLogSink(LogSink& sink);
// Lines go to the system's debug output again, unless another sink has been installed since. Returns
// once no line is in any sink any more, so the sink may go (never call it from a sink's Write).
void UninstallLogSink(LogSink& sink);

void WriteLog(std::string text);
void Log(std::string_view text) noexcept;

// Tags one line, cuts it when it asks for it and hands it to the system's debug output in pieces.
void WriteDebugOutput(std::string_view text) noexcept;
// The pieces WriteDebugOutput hands to the system for one line.
std::vector<std::wstring> DebugOutputPieces(std::string_view text);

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
