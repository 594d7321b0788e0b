#pragma once
// The privacy filter every report text passes before it is stored or sent: a byte cut, then file
// paths, the query parts of web addresses and e-mail-like tokens replaced by placeholders.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorv {

inline constexpr std::string_view kScrubbedPath = "<path>";
inline constexpr std::string_view kScrubbedQuery = "?<query>";
inline constexpr std::string_view kScrubbedEmail = "<email>";

// Cuts `text` to `maxBytes` bytes (a cut inside a UTF-8 sequence moves back to the sequence's
// start), turns TAB, LF and CR into blanks and replaces:
// - a path that starts with a drive ("C:\", "C:/") or two backslashes, up to the end of the path:
//   blanks inside it are kept as part of the path while the next word still continues it (see
//   ScrubText's notes in the source);
// - everything from the first '?' or '#' of an "http://" or "https://" address;
// - a token holding both '@' and '.'.
std::string ScrubText(std::string_view text, std::size_t maxBytes);

}  // namespace quorv
