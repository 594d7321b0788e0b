#pragma once
// The UTF-8/UTF-16 pair under the program's names, and the Base64 coder used everywhere in the program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf_conversion.h"

namespace quorv {

// UTF-8 to the platform's wide text (UTF-16 on Windows, UTF-32 elsewhere) and back: the shared
// converter's, which the toolkit uses too.
using base::Utf8ToWide;
using base::WideToUtf8;

// Decodes standard Base64. A data URL ("data:...,payload") decodes only its payload. Characters
// outside the alphabet (blanks, line breaks, "-", "_", "=") are skipped; the decoder never fails.
std::vector<std::uint8_t> Base64Decode(std::string_view text);
// The same decoding into `out`: false, with `written` bytes written so far, when the bytes would
// not fit in `capacity`.
bool Base64DecodeInto(std::string_view text, std::uint8_t* out, std::size_t capacity, std::size_t& written);

// Encodes bytes as standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t length);
// The same encoding appended to `out`.
void AppendBase64(std::string& out, const std::uint8_t* bytes, std::size_t length);

}  // namespace quorv
