#include "overlays/shared/hex_color.h"

#include "app/util/hex_digit.h"

namespace quorv {

lumo::Color ParseHexColor(const std::string& text, const lumo::Color& fallback) {
    if (text.empty() || text[0] != '#' || (text.size() != 4 && text.size() != 7)) {
        return fallback;
    }
    int rgb = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) {
            return fallback;
        }
        rgb = text.size() == 4 ? (rgb << 8) | (digit * 17) : (rgb << 4) | digit;
    }
    return lumo::Color::fromRgb(rgb, 1.0f);
}

}  // namespace quorv
