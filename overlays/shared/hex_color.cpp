#include "overlays/shared/hex_color.h"

#include "app/util/hex_color.h"

namespace quorv {

lumo::Color ParseHexColor(const std::string& text, const lumo::Color& fallback) {
    const std::optional<int> rgb = ParseHexRgb(text);
    return rgb ? lumo::Color::fromRgb(*rgb, 1.0f) : fallback;
}

}  // namespace quorv
