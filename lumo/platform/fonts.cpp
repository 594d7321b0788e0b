#include "lumo/platform/fonts.h"

#include <atomic>
#include <cmath>

#include "lumo/core/theme.h"

namespace lumo {

namespace {

std::atomic<const TextMeasurer*> installedMeasurer{nullptr};

void appendUtf8(std::string& out, char32_t c) {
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
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

float sanitizeFontSize(float size) {
    return std::isfinite(size) && size > 0.0f ? size : 1.0f;
}

Font::Font(std::string family, float size) : family_(std::move(family)), size_(sanitizeFontSize(size)) {}

void Font::setSize(float size) {
    size_ = sanitizeFontSize(size);
}

Size Font::measureText(std::string_view text) const {
    if (text.empty())
        return {0, 0};
    const TextMeasurer* measurer = installedMeasurer.load(std::memory_order_acquire);
    return (measurer ? *measurer : platformTextMeasurer()).measure(*this, text);
}

void setTextMeasurer(const TextMeasurer* measurer) {
    installedMeasurer.store(measurer, std::memory_order_release);
}

bool textMeasurerInstalled() {
    return installedMeasurer.load(std::memory_order_acquire) != nullptr;
}

std::u16string resolveFontFamily(const Font& font) {
    const std::string family = font.family();
    if (!family.empty() && family != "default")
        return utf8ToUtf16(family);
    const std::string themeFamily = Theme::current().fontFamily;
    if (!themeFamily.empty())
        return utf8ToUtf16(themeFamily);
    return u"Segoe UI";
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, c = b & 0x07, min = 0x10000;
        }
        // Take as many valid continuation bytes as the sequence wants; a short or bad one is one U+FFFD.
        std::size_t taken = 1;
        bool ok = len != 0;
        while (ok && taken < len) {
            if (i + taken >= n || (p[i + taken] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[i + taken] & 0x3F);
            ++taken;
        }
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (ok) {
            appendUtf16(out, c);
            i += len;
        } else {
            out.push_back(0xFFFD);
            i += std::max<std::size_t>(1, taken);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text) {
    if (!text)
        return {};
    return utf16ToUtf8(std::u16string_view(text));
}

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

std::size_t countCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += codePointByteLength(text, i))
        ++count;
    return count;
}

std::uint32_t utf8DecodeNext(std::string_view text, std::size_t& pos) {
    if (pos >= text.size())
        return 0;
    const std::size_t len = codePointByteLength(text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (len == 1) {
        ++pos;
        return lead;
    }
    std::uint32_t cp = lead & (len == 2 ? 0x1Fu : len == 3 ? 0x0Fu : 0x07u);
    for (std::size_t i = 1; i < len; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
    pos += len;
    return cp;
}

std::size_t utf8Length(std::string_view text) {
    return countCodePoints(text);
}

std::size_t utf8ByteOffset(std::string_view text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t k = 0; k < n && pos < text.size(); ++k)
        pos += codePointByteLength(text, pos);
    return pos;
}

std::size_t utf16IndexFromCodePoint(std::string_view text, std::size_t n) {
    std::size_t index = 0;
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k) {
        const std::size_t len = codePointByteLength(text, i);
        index += len == 4 ? 2 : 1;
        i += len;
    }
    return index;
}

Size FixedAdvanceMeasurer::measure(const Font& font, std::string_view text) const {
    if (text.empty())
        return {0, 0};
    float widest = 0, line = 0;
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); i += codePointByteLength(text, i)) {
        if (text[i] == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        } else if (text[i] != '\r') {
            line += advance_ * font.size();
        }
    }
    return {std::max(widest, line), font.size() * static_cast<float>(lines)};
}

}  // namespace lumo
