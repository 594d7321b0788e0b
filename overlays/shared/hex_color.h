#pragma once
// Colours of the configuration as toolkit colours (the text rule is ParseHexRgb's).

#include <string>

#include "lumo/core/color.h"

namespace quorv {

// The opaque colour of a text ParseHexRgb reads; the fallback for any other text.
lumo::Color ParseHexColor(const std::string& text, const lumo::Color& fallback);

}  // namespace quorv
