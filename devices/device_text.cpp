#include "devices/device_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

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

bool IsCanonicalDeviceId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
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
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char c = *at++;
        if (c == '"') {
            // A string ends at the first quote after an even run of backslashes (none included); the
            // quotes are found a block at a time, since a string may be a clipboard range's Base64.
            const char* const start = at;
            for (;;) {
                const void* found = std::memchr(at, '"', static_cast<std::size_t>(end - at));
                if (found == nullptr)
                    return false;  // the rest is inside a string
                const char* const quote = static_cast<const char*>(found);
                std::size_t backslashes = 0;
                for (const char* b = quote; b > start && b[-1] == '\\'; --b)
                    ++backslashes;
                at = quote + 1;
                if (backslashes % 2 == 0)
                    break;
            }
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

namespace {

constexpr std::size_t kLongMessage = 64 * 1024;

bool IsJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the characters of the top-level "data" string lie in an object's text, when there is one
// such member, its value is a string of printable ASCII without '\\' and no top-level member name
// holds an escape; nothing otherwise.
std::optional<std::pair<std::size_t, std::size_t>> TopLevelDataString(std::string_view text) {
    std::optional<std::pair<std::size_t, std::size_t>> found;
    int depth = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != '"') {
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
        if (end >= text.size())
            return std::nullopt;
        const std::string_view name = text.substr(at + 1, end - at - 1);
        at = end + 1;
        if (depth != 1)
            continue;
        std::size_t value = at;
        while (value < text.size() && IsJsonBlank(text[value]))
            ++value;
        if (value >= text.size() || text[value] != ':')
            continue;
        // A member name with an escape may spell "data" too: only the full parser reads it right.
        if (name.find('\\') != std::string_view::npos)
            return std::nullopt;
        if (name != "data")
            continue;
        if (found)
            return std::nullopt;  // a second member of that name
        ++value;
        while (value < text.size() && IsJsonBlank(text[value]))
            ++value;
        if (value >= text.size() || text[value] != '"')
            return std::nullopt;
        const std::size_t first = value + 1;
        const std::size_t last = text.find('"', first);
        if (last == std::string_view::npos)
            return std::nullopt;
        // Looked at whole (no early exit), which the compiler does many characters at a time.
        bool plain = true;
        for (std::size_t i = first; i < last; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            plain &= c >= 0x20 && c <= 0x7E && c != '\\';
        }
        if (!plain)
            return std::nullopt;
        found = std::make_pair(first, last);
        at = last + 1;
    }
    return found;
}

}  // namespace

nlohmann::json ParseMessage(std::string_view text, std::string_view* longData) {
    if (longData)
        *longData = {};
    if (text.size() >= kLongMessage) {
        if (const auto data = TopLevelDataString(text)) {
            std::string shell;
            shell.reserve(text.size() - (data->second - data->first));
            shell.append(text.substr(0, data->first)).append(text.substr(data->second));
            nlohmann::json message = nlohmann::json::parse(shell);
            const auto member = message.is_object() ? message.find("data") : message.end();
            if (member != message.end() && member->is_string() && member->get_ref<const std::string&>().empty()) {
                const std::string_view characters = text.substr(data->first, data->second - data->first);
                if (longData)
                    *longData = characters;
                else
                    *member = std::string(characters);
                return message;
            }
        }
    }
    return nlohmann::json::parse(text);
}

}  // namespace quorv
