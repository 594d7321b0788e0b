#include "base/utf_conversion.h"

namespace base {
namespace {

constexpr char32_t kUtfReplacement = 0xFFFD;

// Decodes the sequence at `pos` and moves past it, or past its ill-formed start (one U+FFFD).
char32_t DecodeUtf8At(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos++);
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;  // no overlong forms
        if (lead == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;  // no overlong forms
        if (lead == 0xF4)
            hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return kUtfReplacement;
    }
    for (; need > 0; --need) {
        if (pos >= s.size() || byte(pos) < lo || byte(pos) > hi)
            return kUtfReplacement;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

// UTF-8 to 16-bit units (with surrogate pairs) or 32-bit units (one per code point).
template <typename Unit>
std::basic_string<Unit> DecodeUtf8To(std::string_view text) {
    std::basic_string<Unit> out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A run of ASCII bytes is widened as it is.
        std::size_t run = pos;
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80)
            ++run;
        if (run > pos) {
            out.append(text.begin() + pos, text.begin() + run);
            pos = run;
            continue;
        }
        const char32_t cp = DecodeUtf8At(text, pos);
        if (sizeof(Unit) == 2 && cp >= 0x10000) {
            out.push_back(static_cast<Unit>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<Unit>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<Unit>(cp));
        }
    }
    return out;
}

template <typename Unit>
std::string EncodeUtf8From(std::basic_string_view<Unit> text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if (sizeof(Unit) == 2) {
            c &= 0xFFFF;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                const char32_t next = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                    ++i;
                }
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = kUtfReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    return DecodeUtf8To<char16_t>(text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return EncodeUtf8From(text);
}

std::string Utf16ToUtf8(const char16_t* text) {
    return text ? EncodeUtf8From(std::u16string_view(text)) : std::string();
}

std::wstring Utf8ToWide(std::string_view text) {
    return DecodeUtf8To<wchar_t>(text);
}

std::string WideToUtf8(std::wstring_view text) {
    return EncodeUtf8From(text);
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace base
