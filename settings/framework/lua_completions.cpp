#include "settings/framework/lua_completions.h"

#include "actions/runtime/action_prelude.h"
#include "lumo/platform/fonts.h"

namespace quorv::settings {
namespace {

constexpr std::string_view kDefinition = "function quorv.";
constexpr std::size_t kFunctionWord = 9;  // "function "

constexpr std::string_view kFixedNames[] = {
    "assert",       "error",        "ipairs",       "pairs",       "next",         "pcall",         "select",
    "tonumber",     "tostring",     "type",         "xpcall",      "context",      "math.abs",      "math.ceil",
    "math.floor",   "math.max",     "math.min",     "math.random", "string.find",  "string.format", "string.gsub",
    "string.len",   "string.lower", "string.match", "string.sub",  "string.upper", "table.concat",  "table.insert",
    "table.remove", "table.sort",   "utf8.char",    "utf8.codes",  "utf8.len"};

// Letters, digits, "_" and the bytes of multi-byte characters.
bool IsNameByte(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

}  // namespace

std::vector<std::string> PreludeApiNames(std::string_view prelude) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (prelude.size() - pos >= kDefinition.size()) {
        const std::size_t found = prelude.find(kDefinition, pos);
        if (found == std::string_view::npos)
            break;
        const std::size_t start = found + kFunctionWord;
        const std::size_t paren = prelude.find('(', start);
        names.emplace_back(
            prelude.substr(start, paren == std::string_view::npos ? std::string_view::npos : paren - start));
        if (paren == std::string_view::npos)
            break;
        pos = paren;
    }
    return names;
}

const LuaWordSet& LuaCompletionWords() {
    static const LuaWordSet words = [] {
        LuaWordSet all = LuaKeywords();
        for (auto& name : PreludeApiNames(ActionPrelude()))
            all.insert(std::move(name));
        for (const auto name : kFixedNames)
            all.emplace(name);
        return all;
    }();
    return words;
}

std::vector<std::string> LuaCompletions(std::string_view text, std::size_t caret) {
    const std::size_t s = lumo::utf8ByteOffset(text, caret);
    for (const LuaToken& token : TokenizeLua(text)) {
        const bool quoted = token.kind == LuaTokenKind::Comment || token.kind == LuaTokenKind::String;
        if (quoted && token.start < s && s <= token.end)
            return {};
        if (token.start >= s)
            break;
    }
    if (s < text.size() && IsNameByte(static_cast<unsigned char>(text[s])))
        return {};
    std::size_t begin = s;
    while (begin > 0 && (IsNameByte(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '.'))
        --begin;
    const std::string_view prefix = text.substr(begin, s - begin);
    if (prefix.empty())
        return {};
    std::vector<std::string> out;
    const auto& words = LuaCompletionWords();
    for (auto it = words.lower_bound(prefix); it != words.end() && it->starts_with(prefix); ++it) {
        if (it->size() > prefix.size())
            out.push_back(*it);
    }
    return out;
}

}  // namespace quorv::settings
