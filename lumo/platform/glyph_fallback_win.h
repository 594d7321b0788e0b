#pragma once
// The toolkit's glyph fallback on a DirectWrite layout (see glyph_fallback.h).

#include <dwrite.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Per UTF-16 unit of the layout's text: whether the glyph drawn for the character starting there is the
// font's missing-glyph box. Empty when the layout cannot be walked.
std::vector<bool> findMissingGlyphs(IDWriteTextLayout* layout, std::size_t length);

// An installed family that has the code point, the preferred user-interface families first; empty when
// none has it. Thread-safe; answers are kept for the process.
std::u16string fallbackFamilyFor(char32_t c);

// Sets a family that has them on the characters of the layout whose fonts show the missing-glyph box.
void applyGlyphFallback(IDWriteTextLayout* layout, std::u16string_view text);

}  // namespace lumo
