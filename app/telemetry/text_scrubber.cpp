#include "app/telemetry/text_scrubber.h"

#include <cctype>

namespace quorv {
namespace {

constexpr std::string_view kWebPrefixes[] = {"http://", "https://"};

bool IsBlank(unsigned char c) {
    return std::isspace(c) != 0;
}

bool IsTokenEnd(unsigned char c) {
    return IsBlank(c) || c == '"' || c == '\'' || c == ')' || c == ']' || c == '}';
}

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the path opening at p: 3 for "X:\" or "X:/", 2 for "\\", else 0.
std::size_t PathOpening(std::string_view s, std::size_t p) {
    if (s.size() - p >= 3 && IsAsciiLetter(static_cast<unsigned char>(s[p])) && s[p + 1] == ':' &&
        (s[p + 2] == '\\' || s[p + 2] == '/')) {
        return 3;
    }
    if (s.size() - p >= 2 && s[p] == '\\' && s[p + 1] == '\\')
        return 2;
    return 0;
}

std::size_t TokenEnd(std::string_view s, std::size_t p) {
    while (p < s.size() && !IsTokenEnd(static_cast<unsigned char>(s[p])))
        ++p;
    return p;
}

// End of a path whose first byte is at `start` and whose opening ends at `p`. A path written
// inside quotes runs to the closing quote. Otherwise it runs to the next token end; at blanks it
// goes on while the following word holds a path separator, so "C:\Users\Jane Doe\x" is one path
// and "C:\temp\a.txt is missing" ends before " is".
std::size_t PathEnd(std::string_view s, std::size_t start, std::size_t p) {
    if (start > 0 && (s[start - 1] == '"' || s[start - 1] == '\'')) {
        const std::size_t close = s.find(s[start - 1], p);
        if (close != std::string_view::npos)
            return close;
    }
    p = TokenEnd(s, p);
    while (p < s.size() && IsBlank(static_cast<unsigned char>(s[p]))) {
        std::size_t word = p;
        while (word < s.size() && IsBlank(static_cast<unsigned char>(s[word])))
            ++word;
        const std::size_t wordEnd = TokenEnd(s, word);
        const std::string_view next = s.substr(word, wordEnd - word);
        if (next.find_first_of("\\/") == std::string_view::npos)
            break;
        p = wordEnd;
    }
    return p;
}

}  // namespace

std::string ScrubText(std::string_view text, std::size_t maxBytes) {
    std::size_t cut = text.size() < maxBytes ? text.size() : maxBytes;
    if (cut < text.size()) {
        // Never leave half a UTF-8 sequence at the end: the JSON writer refuses it.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    std::string copy(text.substr(0, cut));
    for (char& c : copy) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }

    const std::string_view s = copy;
    std::string out;
    out.reserve(s.size());
    std::size_t p = 0;
    while (p < s.size()) {
        if (const std::size_t opening = PathOpening(s, p); opening != 0) {
            out += kScrubbedPath;
            p = PathEnd(s, p, p + opening);
            continue;
        }
        const std::size_t e = TokenEnd(s, p);
        const std::string_view token = s.substr(p, e - p);
        bool web = false;
        for (std::string_view prefix : kWebPrefixes)
            web = web || token.starts_with(prefix);
        if (web) {
            const std::size_t query = token.find_first_of("?#");
            out += token.substr(0, query);
            if (query != std::string_view::npos)
                out += kScrubbedQuery;
            p = e;
        } else if (token.find('@') != std::string_view::npos && token.find('.') != std::string_view::npos) {
            out += kScrubbedEmail;
            p = e;
        } else {
            out += s[p];
            ++p;
        }
    }
    return out;
}

}  // namespace quorv
