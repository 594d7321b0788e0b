#include "settings/framework/lua_tokenizer.h"

namespace quorv::settings {
namespace {

bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

bool IsLetter(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// A byte that may start a name: a letter, "_" or any byte of a multi-byte character.
bool IsNameStart(unsigned char b) {
    return IsLetter(b) || b == '_' || b >= 0x80;
}

unsigned char At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

std::size_t ScanComment(std::string_view text, std::size_t q) {
    const std::size_t body = q + 2;
    const std::size_t longEnd = ScanLuaLongBracket(text, body);
    if (longEnd > body)
        return longEnd;
    const std::size_t lineFeed = text.find('\n', body);
    return lineFeed == std::string_view::npos ? text.size() : lineFeed;
}

std::size_t ScanQuoted(std::string_view text, std::size_t q) {
    const char quote = text[q];
    std::size_t p = q + 1;
    while (p < text.size()) {
        const char b = text[p];
        if (b == '\\' && p + 1 < text.size()) {
            p += 2;
            continue;
        }
        ++p;
        if (b == quote || b == '\n')
            break;
    }
    return p;
}

std::size_t ScanNumber(std::string_view text, std::size_t q) {
    std::size_t p = q + 1;
    while (p < text.size()) {
        const unsigned char b = At(text, p);
        const bool concat = b == '.' && p + 1 < text.size() && text[p + 1] == '.';
        if (!(IsLetter(b) || IsDigit(b) || (b == '.' && !concat)))
            break;
        ++p;
    }
    return p;
}

LuaTokenKind NameKind(std::string_view word) {
    if (word == "quorv" || word == "context")
        return LuaTokenKind::Special;
    const auto& keywords = LuaKeywords();
    return keywords.find(word) != keywords.end() ? LuaTokenKind::Keyword : LuaTokenKind::Plain;
}

}  // namespace

const LuaWordSet& LuaKeywords() {
    static const LuaWordSet keywords = {"and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
                                        "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
                                        "repeat",   "return", "then", "true", "until",  "while"};
    return keywords;
}

std::size_t ScanLuaLongBracket(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] != '[')
        return pos;
    std::size_t p = pos + 1;
    while (p < text.size() && text[p] == '=')
        ++p;
    if (p >= text.size() || text[p] != '[')
        return pos;
    const std::size_t level = p - pos - 1;
    const std::string closing = "]" + std::string(level, '=') + "]";
    const std::size_t found = text.find(closing, p + 1);
    return found == std::string_view::npos ? text.size() : found + level + 2;
}

std::vector<LuaToken> TokenizeLua(std::string_view text) {
    std::vector<LuaToken> tokens;
    tokens.reserve(text.size() / 3 + 1);  // scripts run about three bytes per token: one allocation
    std::size_t q = 0;
    while (q < text.size()) {
        const unsigned char c = At(text, q);
        LuaToken token{q, q + 1, LuaTokenKind::Plain};
        std::size_t longEnd = q;
        if (c == '-' && q + 1 < text.size() && text[q + 1] == '-') {
            token = {q, ScanComment(text, q), LuaTokenKind::Comment};
        } else if (c == '\'' || c == '"') {
            token = {q, ScanQuoted(text, q), LuaTokenKind::String};
        } else if ((longEnd = ScanLuaLongBracket(text, q)) > q) {
            token = {q, longEnd, LuaTokenKind::String};
        } else if (IsDigit(c)) {
            token = {q, ScanNumber(text, q), LuaTokenKind::Number};
        } else if (IsNameStart(c)) {
            std::size_t p = q + 1;
            while (p < text.size() && (IsNameStart(At(text, p)) || IsDigit(At(text, p))))
                ++p;
            token = {q, p, NameKind(text.substr(q, p - q))};
        }
        tokens.push_back(token);
        q = token.end;
    }
    return tokens;
}

}  // namespace quorv::settings
