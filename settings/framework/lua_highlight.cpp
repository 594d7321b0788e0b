#include "settings/framework/lua_highlight.h"

#include "lumo/platform/fonts.h"

namespace quorv::settings {
namespace {

struct KindColors {
    int light;
    int dark;
};

// Comment, string, number, keyword, special name.
constexpr KindColors kColors[] = {
    {0x467d41, 0x74a070}, {0x994315, 0xce9178}, {0x0f735f, 0xb5cea8}, {0x872da0, 0xc586c0}, {0x007087, 0x4ec9b0}};

}  // namespace

std::optional<lumo::Color> LuaTokenColor(LuaTokenKind kind, bool dark) {
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= static_cast<int>(std::size(kColors)))
        return std::nullopt;
    return lumo::Color::fromRgb(dark ? kColors[index].dark : kColors[index].light);
}

std::vector<lumo::TextFontRange> LuaHighlightRanges(const std::string& text, const lumo::Font& font, bool dark) {
    const std::vector<LuaToken> tokens = TokenizeLua(text);
    std::vector<lumo::TextFontRange> ranges;
    ranges.reserve(tokens.size() / 2 + 1);
    std::uint64_t codePoint = 0;
    // Decoding runs over the whole text, so the ranges count code points as the editor does even where a
    // malformed sequence runs over a token's end (it counts in the token where it starts).
    std::size_t pos = 0;
    for (const LuaToken& token : tokens) {
        std::uint64_t count = 0;
        for (; pos < token.end; ++count)
            lumo::utf8DecodeNext(text, pos);
        if (const auto color = LuaTokenColor(token.kind, dark)) {
            lumo::TextFontRange range;
            range.start = codePoint;
            range.length = count;
            range.font = font;
            range.color = {color->r, color->g, color->b, color->a};
            range.hasColor = true;
            ranges.push_back(std::move(range));
        }
        codePoint += count;
    }
    return ranges;
}

HighlightCallback MakeLuaHighlighter(bool dark) {
    return [dark](const std::string& text, const lumo::Font& font) { return LuaHighlightRanges(text, font, dark); };
}

}  // namespace quorv::settings
