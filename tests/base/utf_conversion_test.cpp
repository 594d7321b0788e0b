#include "base/utf_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "utf_conversion_cases.h"

namespace base {
namespace {

using namespace std::string_view_literals;

std::wstring WideUnitsOf(std::u16string_view utf16, std::u32string_view utf32) {
    if constexpr (sizeof(wchar_t) == 2)
        return {utf16.begin(), utf16.end()};
    else
        return {utf32.begin(), utf32.end()};
}

TEST(UtfConversion, DecodesUtf8ReplacingEachIllFormedSubsequenceOnce) {
    for (const auto& c : testing::kUtf8DecodeCases) {
        SCOPED_TRACE(c.what);
        const std::u16string utf16 = Utf8ToUtf16(c.utf8);
        EXPECT_EQ(utf16, c.utf16);
        EXPECT_EQ(Utf8ToWide(c.utf8), WideUnitsOf(c.utf16, c.utf32));
        // The repaired text is well-formed: it goes back to UTF-8 and returns unchanged, and text that
        // needed no repair comes back byte for byte.
        const std::string back = Utf16ToUtf8(utf16);
        EXPECT_EQ(Utf8ToUtf16(back), utf16);
        EXPECT_EQ(WideToUtf8(Utf8ToWide(c.utf8)), back);
        if (c.utf16.find(u'\uFFFD') == std::u16string_view::npos)
            EXPECT_EQ(back, c.utf8);
    }
}

TEST(UtfConversion, EncodesUtf16ReplacingUnpairedSurrogates) {
    const struct {
        const char* what;
        std::u16string units;
        std::string_view utf8;
    } cases[] = {
        {"empty", u"", ""sv},
        {"pair", u"x\U0001F600y", "x\xF0\x9F\x98\x80y"sv},
        {"high at the end", {u'x', 0xD800}, "x\xEF\xBF\xBD"sv},
        {"high before a non-low", {0xD800, u'x'}, "\xEF\xBF\xBDx"sv},
        {"low alone", {u'x', 0xDC00, u'y'}, "x\xEF\xBF\xBDy"sv},
        {"pair in the wrong order", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"sv},
        {"second high makes the pair", {0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"sv},
        {"embedded zero is a character", {u'a', 0, u'b'}, "a\0b"sv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf16ToUtf8(std::u16string_view(c.units)), c.utf8);
        if constexpr (sizeof(wchar_t) == 2)
            EXPECT_EQ(WideToUtf8(std::wstring(c.units.begin(), c.units.end())), c.utf8);
    }
}

TEST(UtfConversion, PointerFormStopsAtTheFirstZero) {
    const char16_t withZero[] = {u'a', u'b', 0, u'c', 0};
    EXPECT_EQ(Utf16ToUtf8(withZero), "ab");
    const char16_t lone[] = {0xD800, u'x', 0};
    EXPECT_EQ(Utf16ToUtf8(lone), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(Utf16ToUtf8(u""), "");
}

TEST(UtfConversion, WideUnitsThatAreNoCodePointBecomeReplacements) {
    if constexpr (sizeof(wchar_t) == 4) {
        // UTF-32: one unit per code point, so surrogate units are never paired.
        const std::wstring units = {L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00),
                                    static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0x1F600)};
        EXPECT_EQ(WideToUtf8(units), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80");
    } else {
        GTEST_SKIP() << "wide text is UTF-16 here; covered by the UTF-16 table";
    }
}

}  // namespace
}  // namespace base
