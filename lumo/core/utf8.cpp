#include "lumo/core/utf8.h"

namespace lumo {

std::size_t codePointByteLength(std::string_view text, std::size_t offset) {
    const auto b = static_cast<unsigned char>(text[offset]);
    std::size_t len = 1;
    if ((b & 0xE0) == 0xC0)
        len = 2;
    else if ((b & 0xF0) == 0xE0)
        len = 3;
    else if ((b & 0xF8) == 0xF0)
        len = 4;
    return offset + len <= text.size() ? len : 1;
}

char32_t utf8DecodeNext(std::string_view text, std::size_t& position) {
    if (position >= text.size())
        return 0;
    const std::size_t len = codePointByteLength(text, position);
    const auto lead = static_cast<unsigned char>(text[position]);
    if (len == 1) {
        ++position;
        return lead;
    }
    static constexpr unsigned char kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t c = lead & kLeadMask[len];
    for (std::size_t k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[position + k]) & 0x3F);
    position += len;
    return c;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += codePointByteLength(text, i))
        ++count;
    return count;
}

std::size_t utf8ByteOffset(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k)
        i += codePointByteLength(text, i);
    return i;
}

std::size_t utf16IndexFromCodePoint(std::string_view text, std::size_t n) {
    std::size_t index = 0;
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k)
        index += utf8DecodeNext(text, i) > 0xFFFF ? 2 : 1;
    return index;
}

}  // namespace lumo
