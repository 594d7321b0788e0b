#pragma once
// The one pair of UTF-8/UTF-16 conversions and the Base64 coder used everywhere in the program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorv {

// UTF-8 to the platform's wide text (UTF-16 on Windows, UTF-32 elsewhere). Ill-formed input becomes
// U+FFFD; an empty input gives an empty result.
std::wstring Utf8ToWide(std::string_view text);

// Wide text to UTF-8. Unpaired surrogates become U+FFFD; an empty input gives an empty result.
std::string WideToUtf8(std::wstring_view text);

// Decodes standard Base64. A data URL ("data:...,payload") decodes only its payload. Characters
// outside the alphabet (blanks, line breaks, "-", "_", "=") are skipped; the decoder never fails.
std::vector<std::uint8_t> Base64Decode(std::string_view text);

// Encodes bytes as standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t length);
// The same encoding appended to `out`.
void AppendBase64(std::string& out, const std::uint8_t* bytes, std::size_t length);

}  // namespace quorv
