#include "app/util/hex_color.h"

#include "app/util/hex_digit.h"

namespace quorv {

std::optional<int> ParseHexRgb(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 4 && text.size() != 7))
        return std::nullopt;
    int rgb = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return std::nullopt;
        rgb = text.size() == 4 ? (rgb << 8) | (digit * 17) : (rgb << 4) | digit;
    }
    return rgb;
}

}  // namespace quorv
