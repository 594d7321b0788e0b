#include "lumo/platform/glyph_fallback.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A stand-in for the installed families: CJK ideographs in "CJK", U+24D8 and the emoji in "Symbols".
std::u16string Installed(char32_t c) {
    if (c >= 0x4E00 && c <= 0x9FFF)
        return u"CJK";
    if (c == 0x24D8 || c == 0x1F600)
        return u"Symbols";
    return u"";
}

TEST(GlyphFallback, RunsOfMissingCharactersTakeAFamilyThatHasThem) {
    struct Row {
        const char* name;
        std::u16string text;
        std::vector<bool> missing;
        std::vector<GlyphFallbackRun> runs;
    } rows[] = {
        {"nothing missing", u"ab\u8BBE", {false, false, false}, {}},
        {"two ideographs form one run", u"a\u8BBE\u7F6Eb", {false, true, true, false}, {{1, 2, u"CJK"}}},
        {"the banner icon, then a space and CJK",
         u"\u24D8 \u8BBE",
         {true, false, true},
         {{0, 1, u"Symbols"}, {2, 1, u"CJK"}}},
        {"a pair of surrogates is one character", u"x\U0001F600", {false, true, false}, {{1, 2, u"Symbols"}}},
        {"neighbours with other families split", u"\u24D8\u8BBE", {true, true}, {{0, 1, u"Symbols"}, {1, 1, u"CJK"}}},
        {"no family has it: left alone", u"\u0E01\u8BBE", {true, true}, {{1, 1, u"CJK"}}},
        {"control characters are never given a family", u"\n\u8BBE", {true, true}, {{1, 1, u"CJK"}}},
        {"a short missing list marks nothing after it", u"\u8BBE\u7F6E", {true}, {{0, 1, u"CJK"}}},
        {"empty", u"", {}, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(planGlyphFallback(row.text, row.missing, &Installed), row.runs) << row.name;
    }
}

TEST(GlyphFallback, OnlyTextsBeyondAsciiAreLookedAt) {
    EXPECT_FALSE(mayNeedGlyphFallback(u""));
    EXPECT_FALSE(mayNeedGlyphFallback(u"Settings 123 ~\x7F"));
    EXPECT_TRUE(mayNeedGlyphFallback(u"caf\u00E9"));
    EXPECT_TRUE(mayNeedGlyphFallback(u"\u24D8 Info"));
}

}  // namespace
}  // namespace lumo
