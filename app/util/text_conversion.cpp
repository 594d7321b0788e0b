#include "app/util/text_conversion.h"

#include <array>
#include <cstdint>

namespace quorv {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of every byte as a Base64 character; -1 for bytes outside the alphabet.
constexpr std::array<std::int8_t, 256> kBase64Values = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}();

int Base64Value(unsigned char c) {
    return kBase64Values[c];
}

}  // namespace

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
    // At most three bytes for every four characters, and up to three from a last short group.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t written = 0;
    Base64DecodeInto(text, out.data(), out.size(), written);
    out.resize(written);
    return out;
}

bool Base64DecodeInto(std::string_view text, std::uint8_t* out, std::size_t capacity, std::size_t& written) {
    written = 0;
    if (text.substr(0, 5) == "data:") {
        const auto comma = text.find(',');
        if (comma != std::string_view::npos)
            text.remove_prefix(comma + 1);
    }
    std::size_t i = 0;
    // Whole groups of four alphabet characters, the common case, a group at a time.
    for (; i + 4 <= text.size(); i += 4) {
        const int a = Base64Value(static_cast<unsigned char>(text[i]));
        const int b = Base64Value(static_cast<unsigned char>(text[i + 1]));
        const int c = Base64Value(static_cast<unsigned char>(text[i + 2]));
        const int d = Base64Value(static_cast<unsigned char>(text[i + 3]));
        if ((a | b | c | d) < 0 || capacity - written < 3)
            break;
        const auto v = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
        out[written] = static_cast<std::uint8_t>(v >> 16);
        out[written + 1] = static_cast<std::uint8_t>(v >> 8);
        out[written + 2] = static_cast<std::uint8_t>(v);
        written += 3;
    }
    // The rest character by character, skipping those outside the alphabet (padding, line breaks).
    std::uint32_t acc = 0;
    int bits = 0;
    for (; i < text.size(); ++i) {
        const int v = Base64Value(static_cast<unsigned char>(text[i]));
        if (v < 0)
            continue;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (written == capacity)
                return false;
            out[written++] = static_cast<std::uint8_t>((acc >> bits) & 0xFF);
        }
    }
    return true;
}

std::string EncodeBase64(const std::uint8_t* bytes, std::size_t length) {
    std::string out;
    AppendBase64(out, bytes, length);
    return out;
}

void AppendBase64(std::string& out, const std::uint8_t* bytes, std::size_t length) {
    const std::size_t start = out.size();
    out.resize(start + (length + 2) / 3 * 4);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < length; i += 3, p += 4) {
        const std::size_t n = length - i < 3 ? length - i : 3;
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (n > 1)
            v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (n > 2)
            v |= bytes[i + 2];
        p[0] = kAlphabet[(v >> 18) & 0x3F];
        p[1] = kAlphabet[(v >> 12) & 0x3F];
        p[2] = n > 1 ? kAlphabet[(v >> 6) & 0x3F] : '=';
        p[3] = n > 2 ? kAlphabet[v & 0x3F] : '=';
    }
}

}  // namespace quorv
