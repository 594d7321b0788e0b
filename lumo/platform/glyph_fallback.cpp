#include "lumo/platform/glyph_fallback.h"

namespace lumo {

namespace {

// Control characters and line or paragraph separators: drawn as nothing, never a fallback's business.
bool drawsNothing(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::vector<GlyphFallbackRun> planGlyphFallback(std::u16string_view text, const std::vector<bool>& missing,
                                                const std::function<std::u16string(char32_t)>& familyFor) {
    std::vector<GlyphFallbackRun> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t units = 1;
        char32_t c = text[i];
        const bool pair =
            c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        const bool lacks = i < missing.size() && missing[i];
        if (lacks && !drawsNothing(c)) {
            std::u16string family = familyFor(c);
            if (!family.empty()) {
                GlyphFallbackRun* last = runs.empty() ? nullptr : &runs.back();
                if (last != nullptr && last->start + last->length == i && last->family == family) {
                    last->length += static_cast<std::uint32_t>(units);
                } else {
                    runs.push_back(
                        {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(units), std::move(family)});
                }
            }
        }
        i += units;
    }
    return runs;
}

bool mayNeedGlyphFallback(std::u16string_view text) {
    for (char16_t u : text) {
        if (u >= 0x80)
            return true;
    }
    return false;
}

}  // namespace lumo
