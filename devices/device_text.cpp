#include "devices/device_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "app/util/hex_digit.h"

namespace quorv {

std::string HexEncode(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.resize(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    return text;
}

std::string HexEncode(const std::vector<std::uint8_t>& bytes) {
    return HexEncode(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> HexDecode(std::string_view text) {
    if (text.size() % 2 != 0)
        return {};
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

bool ParseInt(std::string_view text, std::int32_t& out) {
    if (text.empty())
        return false;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 10);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    out = value;
    return true;
}

int EdgeOfOffset(double x, double y) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax < 0.001 && ay < 0.001)
        return 0;
    if (ax >= ay)
        return x < 0 ? kEdgeLeft : kEdgeRight;
    return y < 0 ? kEdgeTop : kEdgeBottom;
}

bool IsMemoryClipboardFormat(unsigned format) {
    switch (format) {
        case 1:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
        case 11:
        case 12:
        case 13:
        case 16:
        case 17:
            return true;
        default:
            return false;
    }
}

bool DeviceIdLess(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

bool JsonNestingExceeds(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

std::string CanonicalDump(const nlohmann::json& value) {
    // nlohmann::json keeps object members in a sorted map, so a compact dump is sorted by name.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

}  // namespace quorv
