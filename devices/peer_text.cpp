#include "devices/peer_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <fmt/format.h>

#include "base/utf_conversion.h"

namespace quorv {

namespace {

// More of a text than this is never looked at: no cleaning leaves more than the limits above.
constexpr std::size_t kMaxExamined = 4 * kMaxHelloNameBytes;

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Default_Ignorable_Code_Point and General_Category=Cf, merged, in order.
constexpr std::array<CodePointRange, 25> kInvisible = {{
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
}};

bool IsControlOrSeparator(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool IsDropped(char32_t c) {
    return IsControlOrSeparator(c) || IsInvisibleCodePoint(c);
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point; 0 when
// the first byte starts none.
std::size_t DecodeUtf8(std::string_view text, char32_t& out) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (byte(i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    out = c;
    return length;
}

}  // namespace

bool IsInvisibleCodePoint(char32_t c) {
    const auto after =
        std::upper_bound(kInvisible.begin(), kInvisible.end(), c,
                         [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != kInvisible.begin() && c <= std::prev(after)->last;
}

std::string CleanPeerText(std::string_view text, std::size_t maxBytes) {
    const std::u16string units = base::Utf8ToUtf16(text.substr(0, kMaxExamined));
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (IsDropped(c))
            continue;
        const std::size_t before = out.size();
        base::AppendUtf8(out, c);
        if (out.size() > maxBytes) {
            out.resize(before);
            break;
        }
    }
    return out;
}

std::string LogSafePeerText(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kMaxLoggedPeerTextBytes) + 8);
    std::size_t at = 0;
    while (at < text.size()) {
        if (out.size() >= kMaxLoggedPeerTextBytes) {
            out += "...";
            break;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text.substr(at), c);
        if (length == 0) {
            out += fmt::format("\\x{:02X}", static_cast<std::uint8_t>(text[at]));
            ++at;
            continue;
        }
        if (c == '\\')
            out += "\\\\";
        else if (IsDropped(c))
            out += fmt::format("\\u{{{:04X}}}", static_cast<std::uint32_t>(c));
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace quorv
