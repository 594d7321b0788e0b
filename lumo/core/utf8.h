#pragma once
// The toolkit's lenient UTF-8 rule, the one way every text position in lumo is counted: lead bytes
// 110xxxxx, 1110xxxx and 11110xxx start 2-, 3- and 4-byte sequences whose following bytes are taken as they
// are; any other byte, or a sequence cut off by the end, is one code point of one byte with its own value.
// Positions are code-point indices by this rule; they become UTF-16 offsets only at system calls.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumo {

// Bytes of the code point that starts at `offset` (1 to 4; 1 when the sequence would run past the end).
std::size_t codePointByteLength(std::string_view text, std::size_t offset);
// The code point at `position`, moving `position` past it; at the end, 0 without moving.
char32_t utf8DecodeNext(std::string_view text, std::size_t& position);
// Number of code points; 0 for an empty text.
std::size_t utf8Length(std::string_view text);
// Byte offset of the n-th code point (the text's size when it has fewer).
std::size_t utf8ByteOffset(std::string_view text, std::size_t n);
// UTF-16 index of the n-th code point: code points above U+FFFF count two units (past the end: the whole
// text's UTF-16 length).
std::size_t utf16IndexFromCodePoint(std::string_view text, std::size_t n);

}  // namespace lumo
