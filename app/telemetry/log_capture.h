#pragma once
// Reading the program's own log lines for the error reports: the bracketed tag at the start of a
// line, whether the line reports an error, and the text an error line is reported with.

#include <deque>
#include <string>
#include <string_view>

namespace quorv {

// Lines of the error reports themselves begin with this tag; they never reach the reports.
inline constexpr std::string_view kTelemetryLogPrefix = "[Telemetry]";
// Most entries the trail of recent tags keeps.
inline constexpr std::size_t kRecentTagLimit = 100;

// The scrubbed "[tag]" at the start of the line, or empty (no leading '[', or no ']' within the
// first 81 bytes).
std::string ExtractLogTag(std::string_view line);
// True when the lower-cased line holds one of the error words.
bool ContainsErrorWord(std::string_view line);
// The text an error line is reported with: a fixed summary for lines that may quote scripts or
// recognised text, else the scrubbed line cut to 512 bytes.
std::string SummarizeErrorLine(std::string_view line);
// Appends the line's tag to the trail unless it repeats the newest entry; keeps the newest 100.
void NoteRecentTag(std::deque<std::string>& trail, std::string_view line);

}  // namespace quorv
