#pragma once
// The PNG data URL in which images travel between the capture tools, pins, the hub, device sharing
// and scripts: the prefix below followed by standard Base64 ('=' padding, no blanks or line breaks)
// of a complete PNG file. Readers compare the prefix byte for byte, letter case included.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorv {

inline constexpr std::string_view kPngDataUrlPrefix = "data:image/png;base64,";

// The eight bytes every PNG file starts with.
inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// True when the bytes start with the PNG signature.
bool HasPngSignature(const std::uint8_t* bytes, std::size_t size);

// The data URL of the PNG bytes.
std::string MakePngDataUrl(const std::vector<std::uint8_t>& png);

// True when the text starts with the exact prefix.
bool IsPngDataUrl(std::string_view text);

// The PNG bytes of a data URL: nothing when the prefix differs or the decoded payload is no PNG
// file (the payload is read by the program's one Base64 decoder).
std::optional<std::vector<std::uint8_t>> ReadPngDataUrl(std::string_view text);

}  // namespace quorv
