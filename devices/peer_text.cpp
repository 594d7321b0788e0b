#include "devices/peer_text.h"

#include <algorithm>

#include "base/utf_conversion.h"

namespace quorv {

namespace {

// More of a text than this is never looked at: no cleaning leaves more than the limits above.
constexpr std::size_t kMaxExamined = 4 * kMaxHelloNameBytes;

bool IsDropped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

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

}  // namespace quorv
