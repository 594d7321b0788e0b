#pragma once
// Colours of the configuration: "#rgb" or "#rrggbb".

#include <string>

#include "lumo/core/color.h"

namespace quorv {

// The colour of a '#' followed by three or six hexadecimal digits (either case), opaque; the fallback
// for any other text.
lumo::Color ParseHexColor(const std::string& text, const lumo::Color& fallback);

}  // namespace quorv
