#pragma once
// Texts that other devices send and this one shows or stores (device names, display ids): cut to a
// byte limit on a code point and cleared of control and bidirectional-formatting characters, so no
// widget, log line or file receives an unbounded or reordering text from outside.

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

// The text without C0 and C1 controls, DEL, line and paragraph separators and the bidirectional
// marks, embeddings, overrides and isolates; ill-formed UTF-8 becomes U+FFFD; then cut to at most
// `maxBytes` bytes without splitting a code point.
std::string CleanPeerText(std::string_view text, std::size_t maxBytes);

}  // namespace quorv
