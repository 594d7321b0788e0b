#pragma once
// The text grammar of schedule triggers: durations ("1h 30m"), clock times ("18:00") and the
// hour-aligned form ("every 2h at :30"), with the small text helpers they share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorv {

// Removes leading and trailing white space (the C locale's isspace set).
std::string TrimSpaces(std::string_view text);
// Cuts at every ',' and trims each piece; empty pieces are kept.
std::vector<std::string> SplitComma(std::string_view text);
// A decimal 32-bit integer (an optional '-' in front) that fills the whole text.
std::optional<std::int32_t> ParseWholeInt(std::string_view text);
// ASCII letters lower-cased byte by byte; other bytes unchanged.
std::string LowerAscii(std::string_view text);

// A sum of terms "<digits>[blanks]<d|h|m|s>" in milliseconds; empty when malformed, when the sum
// would overflow or when it is not above zero.
std::optional<std::int64_t> ParseDuration(std::string_view text);
// "H:MM" as (hour, minute), hour 0..23 and minute 0..59.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseClockTime(std::string_view text);
// "every <whole hours N> at :MM" as (N, minute), N 1..24.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseAlignedEvery(std::string_view text);
// True when the duration is above zero and steadyNow plus the duration in nanoseconds stays below 2^63.
bool FitsSteadyDeadline(std::int64_t steadyNow, std::int64_t durationMs);

}  // namespace quorv
