#include "lumo/platform/glyph_fallback_win.h"

#include <gtest/gtest.h>

#include "base/utf_conversion.h"
#include "lumo/platform/text_layout.h"

namespace lumo {
namespace {

// Laid out in the theme's family or in one that has Latin letters only, every character of these texts
// shows a real glyph: a language name, a built-in group name, the info banner's icon before its text.
TEST(GlyphFallbackWin, NoCharacterOfALaidOutTextShowsTheMissingGlyphBox) {
    const char* texts[] = {"\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87",  // 简体中文
                           "\xE5\xB8\xB8\xE7\x94\xA8\xE5\xBA\x94\xE7\x94\xA8",  // 常用应用
                           "\xE2\x93\x98 Info",                                 // ⓘ Info
                           "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E / \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"};
    for (const char* text : texts) {
        const std::u16string wide = base::Utf8ToUtf16(text);
        bool installed = true;
        for (char16_t unit : wide) {
            if (unit > 0x7F && fallbackFamilyFor(unit).empty())
                installed = false;
        }
        if (!installed) {
            GTEST_SKIP() << "no installed family has every character of " << text;
        }
        // The theme's family, and families that have Latin letters only (Wine's own Tahoma, DejaVu Sans).
        Font bold("Tahoma", 20);
        bold.weight = 700;
        for (const Font& font : {Font("default", 14), Font("Tahoma", 14), bold, Font("DejaVu Sans", 16)}) {
            const TextLayout layout = buildTextLayout(text, font, {});
            ASSERT_NE(layout.native, nullptr) << text;
            auto* native = static_cast<IDWriteTextLayout*>(layout.native->layout);
            const std::vector<bool> missing = findMissingGlyphs(native, wide.size());
            ASSERT_EQ(missing.size(), wide.size()) << text;
            for (std::size_t i = 0; i < wide.size(); ++i) {
                EXPECT_FALSE(missing[i]) << text << ": the character at " << i << " shows the missing-glyph box";
            }
            // What measuring says is what drawing shows: the same width as the laid-out text.
            EXPECT_NEAR(font.measureText(text).width, layout.width, 1.0f) << text;
        }
    }
}

}  // namespace
}  // namespace lumo
