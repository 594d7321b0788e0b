#pragma once
// Glyph fallback of the toolkit's own: a character that the font of its text has no glyph for is drawn
// in another installed family that has one, on every system alike (some text engines have no fallback).
// This part plans the runs from plain values; glyph_fallback_win.cpp finds the missing glyphs and the
// families and sets them on the system engine's layout.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct GlyphFallbackRun {
    std::uint32_t start = 0;  // UTF-16 units
    std::uint32_t length = 0;
    std::u16string family;
    friend bool operator==(const GlyphFallbackRun&, const GlyphFallbackRun&) = default;
};

// The runs of a UTF-16 text that take another family. `missing[i]` says that the character starting at
// unit i has no glyph in the font it is laid out with; `familyFor` names an installed family that has a
// code point (empty when none has). Neighbouring characters that take the same family form one run;
// control characters and characters no family has keep their font.
std::vector<GlyphFallbackRun> planGlyphFallback(std::u16string_view text, const std::vector<bool>& missing,
                                                const std::function<std::u16string(char32_t)>& familyFor);

// Whether any unit of the text lies outside ASCII (the only texts that can need a fallback here).
bool mayNeedGlyphFallback(std::u16string_view text);

}  // namespace lumo
