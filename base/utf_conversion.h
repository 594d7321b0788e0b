#pragma once
// The one converter between UTF-8 and the wide encodings, shared by the toolkit and the program.
//
// Reading UTF-8, each ill-formed subsequence becomes exactly one U+FFFD: a byte that cannot start a
// sequence, or the longest start of a sequence that goes wrong (cut short by the end or by a byte that
// cannot follow; overlong forms, encoded surrogates and values past U+10FFFF go wrong at their second
// byte). So "\xE0\x80\x80" gives three U+FFFD and "\xE4\xB8" at the end gives one, as the system's
// converter does. Writing UTF-8, an unpaired surrogate becomes U+FFFD. Zero is a character like any
// other; only the pointer form stops at it. An empty input gives an empty result.

#include <string>
#include <string_view>

namespace base {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// A zero-terminated buffer (the clipboard's, a system call's), up to its first zero; null gives "".
std::string Utf16ToUtf8(const char16_t* text);

// The platform's wide text: UTF-16 on Windows, UTF-32 elsewhere (where a unit that is a surrogate or
// lies past U+10FFFF becomes U+FFFD).
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Appends the UTF-8 encoding of a code point (1 to 4 bytes); `c` must be at most U+10FFFF.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace base
