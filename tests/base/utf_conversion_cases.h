#pragma once
// UTF-8 inputs with the UTF-16 and UTF-32 units they decode to: the edges of the replacement rule (one
// U+FFFD per ill-formed subsequence) beside the plain paths. Shared by the converter's tests and the
// comparison with the system's converter.

#include <string_view>

namespace base::testing {

using namespace std::string_view_literals;

struct Utf8DecodeCase {
    const char* what;
    std::string_view utf8;
    std::u16string_view utf16;
    std::u32string_view utf32;
};

inline constexpr Utf8DecodeCase kUtf8DecodeCases[] = {
    {"empty", ""sv, u""sv, U""sv},
    {"ascii run", "plain text, 42!"sv, u"plain text, 42!"sv, U"plain text, 42!"sv},
    {"every length", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z"sv, u"a\u00E9\u4E2D\U0001F600z"sv,
     U"a\u00E9\u4E2D\U0001F600z"sv},
    {"embedded zero", "a\0b\0"sv, u"a\0b\0"sv, U"a\0b\0"sv},
    {"lowest and highest of each length",
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"sv,
     u"\x7F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"sv, U"\x7F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"sv},
    {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80"sv, u"\uD7FF\uE000"sv, U"\uD7FF\uE000"sv},
    {"invalid byte inside ascii runs",
     "ab\xFF"
     "cd"sv,
     u"ab\uFFFDcd"sv, U"ab\uFFFDcd"sv},
    {"bytes that never start a sequence", "\x80\xBF\xC0\xC1\xF5\xFE\xFF"sv,
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"sv, U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"bad second byte is kept", "\xC3("sv, u"\uFFFD("sv, U"\uFFFD("sv},
    {"truncated two-byte at the end", "\xC3"sv, u"\uFFFD"sv, U"\uFFFD"sv},
    {"truncated three-byte at the end", "\xE4\xB8"sv, u"\uFFFD"sv, U"\uFFFD"sv},
    {"truncated four-byte at the end", "\xF0\x9F\x98"sv, u"\uFFFD"sv, U"\uFFFD"sv},
    {"truncated before a valid sequence", "\xE4\xB8\xC3\xA9"sv, u"\uFFFD\u00E9"sv, U"\uFFFD\u00E9"sv},
    {"overlong two-byte", "\xC0\xAF"sv, u"\uFFFD\uFFFD"sv, U"\uFFFD\uFFFD"sv},
    {"overlong three-byte", "\xE0\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD"sv, U"\uFFFD\uFFFD\uFFFD"sv},
    {"overlong four-byte", "\xF0\x80\x80\xAF"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv, U"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"encoded surrogate halves", "\xED\xA0\x80\xED\xBF\xBF"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"sv,
     U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv, U"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"mixed maximal subparts",
     "a\xF1\x80\x80\xE1\x80\xC2"
     "b\x80"
     "c\x80\xBF"
     "d"sv,
     u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"sv, U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"sv},
};

}  // namespace base::testing
