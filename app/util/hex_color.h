#pragma once
// Colour texts of the configuration: '#' followed by three or six hexadecimal digits. The one reader
// of them; every colour read from a stored file or typed by the user goes through it.

#include <optional>
#include <string_view>

namespace quorv {

// The packed 0xRRGGBB value of "#rgb" or "#rrggbb" (either case; "#abc" is "#aabbcc"); empty for any
// other text.
std::optional<int> ParseHexRgb(std::string_view text);

}  // namespace quorv
