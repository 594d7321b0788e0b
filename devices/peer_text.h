#pragma once
// Texts that other devices send and this one shows, stores or logs (device names, display ids,
// device ids, file names): cut to a byte limit on a code point and cleared of control, bidirectional
// and invisible characters, so no widget, log line or file receives an unbounded, reordering or
// look-alike text from outside.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorv {

// A device name as shown and stored: the longest label multicast DNS allows.
inline constexpr std::size_t kMaxPeerNameBytes = 63;
// A display id as shown.
inline constexpr std::size_t kMaxDisplayIdBytes = 63;
// A hello whose name is longer than this is refused rather than cut.
inline constexpr std::size_t kMaxHelloNameBytes = 4096;
// A peer's text in a log line is cut after this many bytes of its escaped form.
inline constexpr std::size_t kMaxLoggedPeerTextBytes = 160;

// A code point that shows nothing or changes how its neighbours show: every default-ignorable code
// point (zero-width spaces and joiners, variation selectors, tags, fillers, bidirectional marks and
// controls) and every format character (U+FFF9..FFFB, the Arabic number signs, ...).
bool IsInvisibleCodePoint(char32_t c);

// The text without C0 and C1 controls, DEL, line and paragraph separators and invisible code points
// (above); ill-formed UTF-8 becomes U+FFFD; then cut to at most `maxBytes` bytes without splitting a
// code point.
std::string CleanPeerText(std::string_view text, std::size_t maxBytes);

// A peer's text as it goes into a log line: printable ASCII and well-formed visible characters as
// they are, a backslash doubled, every control, separator and invisible code point as \u{XXXX} and
// every byte of ill-formed UTF-8 as \xNN; cut after kMaxLoggedPeerTextBytes with "...". A log line
// made with it is one line and says nothing the peer did not send.
std::string LogSafePeerText(std::string_view text);

}  // namespace quorv
